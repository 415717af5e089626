// Writing JSON by hand: the examples, the journal.
#pragma once

#include <string>
#include <string_view>

namespace orvo::standin {

// text as a JSON string in quotes; bytes that are not UTF-8 become U+FFFD.
void append_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);

// text with every byte that is not UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace orvo::standin
