// One request to the real register as the console sends it: the project's
// own client, so that the bytes on the wire are the console's.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "http/form_decoding.h"
#include "state/answer.h"

namespace orvo::standin {

// The fields as the console's field lines ("name=value"), in their order;
// nothing when one is not UTF-8, which the console cannot send.
std::optional<std::vector<std::u16string>> console_fields(
    const std::vector<orvo::detail::form_field>& fields);

// The register's whole answer at url as it came: its status, its
// Content-Type and its body's bytes (a chunked one joined), and a 400's code
// as the client reads it. A whole answer whose text the client cannot make
// (a refusal that is no number, a charset it does not know) still comes
// back so. Throws orvo::error when no whole answer came (orvo::cancelled
// once stop is requested), std::runtime_error for one that cannot be passed
// on (a status outside 200 to 599, a control character in its Content-Type).
answer ask_register(const std::u16string& url, const std::vector<std::u16string>& fields,
                    std::stop_token stop);

}  // namespace orvo::standin
