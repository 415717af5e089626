// The window's error report: a failure that ends a request is shown in the
// error box, modal and owned by the window, which stays usable afterwards.
#pragma once

#include <exception>

class QWidget;

// The box's text is the failure's whole message: a register client's error
// keeps all of it, U+0000 included, where what() stops at the first U+0000.
void report_error(QWidget& owner, const std::exception& failure);
