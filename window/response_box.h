// Showing a response text in a multi-line edit.
#pragma once

#include <string>

class QPlainTextEdit;

// Replaces the box's whole text unless it holds exactly this text already, so
// that an unchanged answer keeps the caret, selection and scroll position.
void show_response(QPlainTextEdit& box, const std::u16string& text);
