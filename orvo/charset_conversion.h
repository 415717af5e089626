// Charsets by their IANA names, and bytes to text through them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvo::detail {

// The ICU converter of a name or alias from the IANA charset registry,
// letter case ignored; nullopt for any other name ("utf8" included) and for
// a registered charset that ICU has no converter for.
std::optional<std::string_view> registry_converter(std::string_view name);

// Whether this machine's ICU has the converter's data: packagers leave some
// out (ISO-8859-16 among them).
bool converter_installed(std::string_view converter);

// The converter of a registered name whose converter is installed; any other
// name counts as no charset.
std::optional<std::string_view> iana_charset(
    std::string_view name, bool (*installed)(std::string_view) = converter_installed);

// Invalid bytes become U+FFFD; a byte-order mark stays in the text. Throws
// orvo::error when ICU fails (no memory, a converter that cannot open).
std::u16string decode_charset(std::string_view converter, std::string_view bytes);

// The text of bytes that are well-formed UTF-8; nullopt for any other bytes.
std::optional<std::u16string> strict_utf8(std::string_view bytes);

}  // namespace orvo::detail
