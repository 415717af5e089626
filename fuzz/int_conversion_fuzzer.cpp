// The integer reading against a second, plainly written reading of the same
// rules, and its failure message.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <orvo/errors.h>

#include "fuzz_text.h"
#include "operations/int_conversion.h"
#include "text/text.h"

namespace {

// Reads optional spaces, one sign, one hex prefix and then digits to the very end; anything else
// gives nothing. It shares no code with try_to_int32, so that a mistake in one shows as a
// difference.
std::optional<std::int32_t> reference(std::u16string_view text) {
    std::string s;
    for (const char16_t c : text) {
        if (c > 0x7F) return std::nullopt;  // every accepted character is ASCII
        s += char(c);
    }
    std::string_view rest = s;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    // At most one prefix is taken: in "$x1" the x is left over and fails the digit check.
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(prefix)) {
            base = 16;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    // Catches empty text as well as a bare sign or prefix, such as "-" or "$".
    if (rest.empty()) return std::nullopt;
    for (const char c : rest) {
        const bool digit = (c >= '0' && c <= '9') ||
                           (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit) return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, base);
    // Too many digits for even 64 bits end here as an out-of-range error; the 32-bit limits
    // follow.
    if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    // Hex names a 32-bit pattern, not a magnitude: "$FFFFFFFF" is -1, and "-$FFFFFFFF" is negated
    // modulo 2^32 to 1.
    if (base == 16) {
        if (value > 0xFFFFFFFFu) return std::nullopt;
        const auto bits = static_cast<std::uint32_t>(value);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    // The negative side reaches one further, so "-2147483648" is taken and "2147483648" is not.
    // The sign is applied in 64 bits because that magnitude does not fit in an int32_t.
    if (value > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                              : static_cast<std::int64_t>(value));
}

// Widens char by char, which is right only for ASCII.
std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvo::fuzz::check;
    using namespace orvo::detail;
    const std::u16string text = orvo::fuzz::widen_text({reinterpret_cast<const char*>(data), size});

    const auto got = try_to_int32(text);
    check(got == reference(text), "reading differs from the reference");
    // to_int32 must throw exactly when try_to_int32 gives nothing, so both the normal return and
    // the catch are checked against got.
    try {
        const std::int32_t value = to_int32(text);
        check(got && value == *got, "to_int32 differs from try_to_int32");
    } catch (const orvo::conversion_error& e) {
        check(!got, "to_int32 threw for a number");
        // what() is a C string: a NUL in the text ends the message there.
        const std::string message = "'" + to_utf8(text) + "' is not a valid integer value";
        check(std::string(e.what()) == message.c_str(), "conversion error message");
    }

    // Every 32-bit number reads back from its decimal and its hex form.
    if (size >= 4) {
        // The first four bytes, highest first: FF FF FF FE is -2, tried as "-2" and as "
        // $fffffffe", which also covers leading spaces.
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | data[i];
        const auto value = static_cast<std::int32_t>(bits);
        char hex[16];
        // to_chars writes no NUL, so the string below is built from the two pointers.
        const auto hex_end = std::to_chars(hex, hex + sizeof hex, bits, 16).ptr;
        check(try_to_int32(ascii(std::to_string(value))) == value, "decimal form");
        check(try_to_int32(ascii("  $" + std::string(hex, hex_end))) == value, "hex form");
    }
    return 0;
}
