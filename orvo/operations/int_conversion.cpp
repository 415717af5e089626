#include "int_conversion.h"

#include <orvo/errors.h>

#include "text/text.h"

namespace orvo::detail {

namespace {

int hex_digit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Length of a hex prefix at pos ("$", "x", "X", "0x", "0X"), or 0.
std::size_t hex_prefix(std::u16string_view s, std::size_t pos) {
    if (pos >= s.size()) return 0;
    if (s[pos] == u'$' || s[pos] == u'x' || s[pos] == u'X') return 1;
    if (s[pos] == u'0' && pos + 1 < s.size() && (s[pos + 1] == u'x' || s[pos + 1] == u'X'))
        return 2;
    return 0;
}

}  // namespace

std::optional<std::int32_t> try_to_int32(std::u16string_view s) {
    std::size_t pos = 0;
    while (pos < s.size() && s[pos] == u' ') ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) negative = s[pos++] == u'-';

    if (const std::size_t prefix = hex_prefix(s, pos)) {
        pos += prefix;
        if (pos == s.size()) return std::nullopt;
        std::uint64_t value = 0;
        for (; pos < s.size(); ++pos) {
            const int d = hex_digit(s[pos]);
            if (d < 0) return std::nullopt;
            value = value * 16 + unsigned(d);
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        // Hex is a bit pattern: "$FFFFFFFF" is -1.
        auto bits = static_cast<std::uint32_t>(value);
        if (negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    if (pos == s.size()) return std::nullopt;
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (; pos < s.size(); ++pos) {
        const char16_t c = s[pos];
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + unsigned(c - u'0');
        if (value > limit) return std::nullopt;
    }
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                    : static_cast<std::int32_t>(value);
}

std::int32_t to_int32(std::u16string_view text) {
    if (const auto value = try_to_int32(text)) return *value;
    throw conversion_error(to_utf8(text));
}

}  // namespace orvo::detail
