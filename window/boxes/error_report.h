// The window's error report: a failure that ends a request is shown in the
// error box, modal and owned by the window, which stays usable afterwards.
#pragma once

#include <exception>

class QString;
class QWidget;

// The box's text is the failure's whole message: a register client's error
// keeps all of it, U+0000 included, where what() stops at the first U+0000.
void report_error(QWidget& owner, const QString& title, const std::exception& failure);

// A box of the same look for a message of the window's own (a field typed
// wrong), titled with the application's title.
void report_message(QWidget& owner, const QString& message);
