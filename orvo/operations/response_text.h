#pragma once

#include <string>

#include "http/answer_reader.h"
#include "text/text_sink.h"

namespace orvo::detail {

// What the user sees of an answer: a success's text, a 400's explanation,
// or the status line of any other refusal. watch, when given, learns a 400's
// code as the register wrote it.
void response_text(const answer& reply, text_sink& out, const observer* watch = nullptr);
std::u16string response_text(const answer& reply, const observer* watch = nullptr);

}  // namespace orvo::detail
