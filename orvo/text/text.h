// Conversions between the UTF-16 texts of the API and bytes.
#pragma once

#include <string>
#include <string_view>

namespace orvo::detail {

constexpr char16_t kReplacement = u'\uFFFD';

constexpr bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A lone surrogate becomes U+FFFD.
std::string to_utf8(std::u16string_view text);
// Each byte becomes the character with the same code.
std::u16string widen_latin1(std::string_view bytes);
// Bytes above 0x7F become U+FFFD.
std::u16string widen_ascii(std::string_view bytes);

// Reads one character at pos, advancing it; a lone surrogate reads as U+FFFD.
char32_t next_code_point(std::u16string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t cp);

}  // namespace orvo::detail
