// The warning after a sale was stopped once its request had gone out: the
// register may have registered it, so the user checks before sending again.
#pragma once

class QWidget;

// Modal, owned by owner, with a warning icon and one OK button.
void warn_sale_may_be_registered(QWidget& owner);
