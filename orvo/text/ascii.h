// Letter case and blanks in the ASCII parts of a protocol, whatever the
// program's locale (the window takes it from the user's environment).
#pragma once

#include <string_view>

namespace orvo::detail {

constexpr char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool iequals_ascii(std::string_view a, std::string_view b);
// Position of needle in text from pos, letter case ignored; npos when absent.
std::size_t ifind_ascii(std::string_view text, std::string_view needle, std::size_t pos = 0);
// Without leading and trailing spaces and tabs.
std::string_view trim_blanks(std::string_view s);

}  // namespace orvo::detail
