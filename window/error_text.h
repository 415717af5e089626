// Texts of the error box.
#pragma once

#include <QString>

// The executable's file name without folder, cut at the first ".", every
// character after the first in lower case.
QString application_title(const QString& executable_path);

// Appends "." unless the message is empty or ends with a character at or
// below "." in code order (".", ",", "-", ")", quotes, space, line breaks).
QString with_period(const QString& message);
