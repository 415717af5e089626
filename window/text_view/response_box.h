// Showing a response text in the response box.
#pragma once

#include <string>

class exact_text_edit;

// Replaces the box's whole text unless it holds exactly this text already, so
// that an unchanged answer keeps the caret, selection and scroll position.
void show_response(exact_text_edit& box, const std::u16string& text);
