// Charsets by their IANA names, and bytes to text through them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvo::detail {

// The converter for an IANA charset name or alias (letter case ignored);
// nullopt for any other name, "utf8" included.
std::optional<std::string> iana_charset(std::string_view name);

// Invalid bytes become U+FFFD; a byte-order mark stays in the text.
std::u16string decode_charset(const std::string& converter, std::string_view bytes);

}  // namespace orvo::detail
