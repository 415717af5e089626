// Labels sized in the design for another font grow where their caption
// would otherwise be cut; they never shrink or move.
#pragma once

class QWidget;

void fit_labels_to_text(QWidget& form);
