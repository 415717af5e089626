// The parts of a Content-Type value that decoding needs.
#pragma once

#include <string>
#include <string_view>

namespace orvo::detail {

struct content_type {
    std::string type;     // lower case, "text" of "text/plain"
    std::string subtype;  // lower case
    std::string charset;  // as sent, quotes removed; empty when absent
};

content_type parse_content_type(std::string_view value);

}  // namespace orvo::detail
