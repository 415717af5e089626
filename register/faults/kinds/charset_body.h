// A UTF-8 body in another charset, through ICU.
#pragma once

#include <string>
#include <string_view>

namespace orvo::standin {

bool known_charset(const std::string& name);
// Characters the charset lacks become its substitution character.
std::string from_utf8(std::string_view utf8, const std::string& charset);

}  // namespace orvo::standin
