// --verbose: the exchange on standard error, the request's lines after
// "> ", each answer head's after "< ".
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include <orvo/orvo.h>

namespace orvo::cli {

// The form body with the value of its key field replaced by ***, whatever
// its length, so that a pasted log does not give the key away.
std::string masked_key(std::string_view body);

void log_request(std::ostream& log, std::string_view request, bool show_key);
void log_head(std::ostream& log, const answer_head& head);

}  // namespace orvo::cli
