// The warning after a sale failed or was stopped once its request had gone
// out: the register may have registered it, so the user checks before
// sending it again.
#pragma once

#include <orvo/errors.h>

class QString;
class QWidget;

// Modal, owned by owner, with a warning icon and one OK button: the warning,
// then the failure's own message. Ctrl+C copies the whole box.
void warn_sale_may_be_registered(QWidget& owner, const QString& title, const orvo::error& failure);
