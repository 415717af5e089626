#pragma once

#include <string>

#include "http/answer_reader.h"
#include "text/text_sink.h"

namespace orvo::detail {

// What the user sees of an answer: a success's text, a 400's explanation,
// or the status line of any other refusal.
void response_text(const answer& reply, text_sink& out);
std::u16string response_text(const answer& reply);

}  // namespace orvo::detail
