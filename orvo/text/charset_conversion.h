// Charsets by their IANA names, and bytes to text through them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text_sink.h"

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
void decode_charset(std::string_view converter, std::string_view bytes, text_sink& out);
std::u16string decode_charset(std::string_view converter, std::string_view bytes);

// Each byte as the character with the same code.
void decode_latin1(std::string_view bytes, text_sink& out);
// Bytes above 0x7F become U+FFFD.
void decode_ascii(std::string_view bytes, text_sink& out);

// The text of bytes that are well-formed UTF-8, and true; for any other
// bytes nothing, and false.
bool decode_strict_utf8(std::string_view bytes, text_sink& out);

}  // namespace orvo::detail
