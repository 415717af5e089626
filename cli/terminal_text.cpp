/*
 * Walks the text one code point at a time, copying what a terminal may show and replacing control
 * characters and broken bytes with printable escapes.
 */
#include "terminal_text.h"

#include <cstdint>
#include <cstdio>

#include <unicode/utf8.h>

namespace orvo::cli {
namespace {

bool is_harmful(UChar32 c) {
    if (c == u'\t' || c == u'\n' || c == u'\r') return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void append_escape(std::string& shown, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    shown += escape;
}

}  // namespace

std::string with_visible_controls(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int64_t>(utf8.size());
    for (std::int64_t i = 0; i < length;) {
        const std::int64_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            // U8_NEXT skips a whole broken sequence; each of its bytes is shown.
            for (std::int64_t b = start; b < i; ++b) append_escape(shown, "\\x%02x", bytes[b]);
        } else if (!is_harmful(c)) {
            shown.append(
                utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        } else {
            append_escape(shown, c < 0x80 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(c));
        }
    }
    return shown;
}

}  // namespace orvo::cli
