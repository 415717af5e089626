// --verbose: the exchange on standard error, the request's lines after
// "> ", each answer head's after "< ", and a refusal's body.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <orvo/orvo.h>

#include "standard_stream.h"

namespace orvo::cli {

// Bytes of a refusal's body that --verbose shows.
inline constexpr std::size_t kShownBody = 64 * 1024;

// The form body with the value of its key field replaced by ***, whatever
// its length, so that a pasted log does not give the key away.
std::string masked_key(std::string_view body);

void log_request(const standard_stream& log, std::string_view request, bool show_key);
void log_head(const standard_stream& log, const answer_head& head);
// At most kShownBody bytes, then a note of how many more there were.
void log_body(const standard_stream& log, std::string_view body);

}  // namespace orvo::cli
