// Texts crossing between the controls and the register client.
#pragma once

#include <QString>

#include <string>

class QLineEdit;
class QPlainTextEdit;

std::u16string to_u16(const QString& text);
QString to_qstring(const std::u16string& text);

// As typed: no trimming.
std::u16string text_of(const QLineEdit& edit);

// The whole text with lines separated by CR LF, a final CR LF where the text
// ends with a line break, soft wraps left out.
std::u16string text_of(const QPlainTextEdit& edit);
QString lines_text(const QPlainTextEdit& edit);
