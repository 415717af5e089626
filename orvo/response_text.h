#pragma once

#include <string>

#include "answer_reader.h"

namespace orvo::detail {

// What the user sees of an answer: a success's text, a 400's explanation,
// or the status line of any other refusal.
std::u16string response_text(const answer& reply);

}  // namespace orvo::detail
