// application/x-www-form-urlencoded body of a field list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvo::detail {

// "%XX" for each UTF-8 byte of cp, upper-case hex.
void append_percent_utf8(std::string& out, char32_t cp);
// One name or value: space as "+", [A-Za-z0-9*-._] kept, the rest as
// percent-encoded UTF-8.
void append_form_encoded(std::string& out, std::u16string_view text);
// Lines joined by "&"; name and value encoded apart around the first "=".
std::string encode_form(const std::vector<std::u16string>& fields);

}  // namespace orvo::detail
