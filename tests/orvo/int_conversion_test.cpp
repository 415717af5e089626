/*
 * Fixes which UTF-16 texts count as 32-bit integers. One table drives both readers: try_to_int32
 * gives an empty optional for a refused text, while to_int32 returns the number or throws
 * orvo::conversion_error with the text quoted in its message. The remaining tests hold that quote
 * to the exact input, as UTF-8.
 */
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "expect_failure.h"
#include "operations/int_conversion.h"

namespace {

using orvo::detail::to_int32;
using orvo::detail::try_to_int32;

struct conversion_case {
    std::u16string text;
    std::optional<std::int32_t> expected;
};

// Leading spaces are skipped, but a leading tab or anything after the digits is refused. A sign
// may precede a hex prefix. Hex digits fill all 32 bits and are read as two's complement:
// $FFFFFF9C is 4294967196, less 4294967296 gives -100. Decimal 2147483648 is therefore refused
// although $80000000 is accepted, and $100000000 fails because it needs a 33rd bit.
const conversion_case kCases[] = {
    {u"0", 0},
    {u"-7", -7},
    {u"+5", 5},
    {u"-0", 0},
    {u"0000000042", 42},
    {u" -150", -150},
    {u"   12", 12},
    {u"2147483647", 2147483647},
    {u"-2147483648", INT32_MIN},
    {u"2147483648", std::nullopt},
    {u"-2147483649", std::nullopt},
    {u"99999999999", std::nullopt},
    {u"$FF", 255},
    {u"$ff", 255},
    {u"x1A", 26},
    {u"X1a", 26},
    {u"0x10", 16},
    {u"0X10", 16},
    {u"-$10", -16},
    {u"-0x10", -16},
    {u"$7FFFFFFF", 2147483647},
    {u"$80000000", INT32_MIN},
    {u"$FFFFFFFF", -1},
    {u"$FFFFFF9C", -100},
    {u"$100000000", std::nullopt},
    {u"$", std::nullopt},
    {u"0x", std::nullopt},
    {u"$G", std::nullopt},
    {u"0x1G", std::nullopt},
    {u"", std::nullopt},
    {u" ", std::nullopt},
    {u"-", std::nullopt},
    {u"+-1", std::nullopt},
    {u"--1", std::nullopt},
    {u"- 5", std::nullopt},
    {u"12 ", std::nullopt},
    {u"-7\n", std::nullopt},
    {u"-7\r\n", std::nullopt},
    {u"\t12", std::nullopt},
    {u"\u00A012", std::nullopt},
    {u"1a", std::nullopt},
    {u"1.0", std::nullopt},
    {u"1e3", std::nullopt},
    {u"abc", std::nullopt},
    {u"\u0663", std::nullopt},  // ARABIC-INDIC DIGIT THREE
    {u"\uFF11", std::nullopt},  // FULLWIDTH DIGIT ONE
    {std::u16string(u"1\0", 2), std::nullopt},
};

TEST(int_conversion_test, reads_the_table) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(try_to_int32(c.text), c.expected);
        // Dereferencing an empty optional is undefined, so refused texts skip this step; the throw
        // is checked in the next test.
        if (c.expected) {
            EXPECT_EQ(to_int32(c.text), *c.expected);
        }
    }
}

TEST(int_conversion_test, error_names_the_text_unchanged) {
    EXPECT_THROW_MSG(to_int32(u"abc"), orvo::conversion_error,
                     "'abc' is not a valid integer value");
    EXPECT_THROW_MSG(to_int32(u""), orvo::conversion_error, "'' is not a valid integer value");
    // The line break must stand in the message as it is, neither trimmed nor escaped.
    EXPECT_THROW_MSG(to_int32(u"-7\n"), orvo::conversion_error,
                     "'-7\n' is not a valid integer value");
    EXPECT_THROW_MSG(to_int32(u" 12 "), orvo::conversion_error,
                     "' 12 ' is not a valid integer value");
}

TEST(int_conversion_test, error_message_is_utf8) {
    // The emoji is a surrogate pair in the input and must come out as one four-byte sequence, not
    // as two separately converted halves.
    EXPECT_THROW_MSG(to_int32(u"Ошибка \U0001F600"), orvo::conversion_error,
                     "'Ошибка \xF0\x9F\x98\x80' is not a valid integer value");
}

}  // namespace
