// Windows' UTF-16 as bytes and back: Unicode as UTF-8, a lone surrogate as
// its own three bytes, which the UTF-8 check then refuses.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include <orvo/common/utf8.h>
#include <orvo/common/wtf8.h>

namespace orvo::common {
namespace {

// Each row is checked in both directions, so units and bytes have to be exact counterparts.
struct both_ways {
    // Also the test's name, so it has to be unique and made of letters, digits and underscores.
    std::string name;
    std::u16string units;
    std::string bytes;
};

void PrintTo(const both_ways& c, std::ostream* os) { *os << c.name; }

class wtf8_both_ways : public ::testing::TestWithParam<both_ways> {};

TEST_P(wtf8_both_ways, gives_the_bytes_and_back_the_units) {
    const both_ways& c = GetParam();
    EXPECT_EQ(wtf8_of(c.units), c.bytes);
    // Wrapped in an optional so that the empty row expects an empty string, which is not the same
    // as no value.
    EXPECT_EQ(utf16_of_wtf8(c.bytes), std::optional<std::u16string>(c.units));
}

const std::u16string kHigh(1, char16_t{0xD800});
// Right after kHigh it makes a pair, U+10000 or F0 90 80 80; in any other place it stays alone as
// ED B0 80. The rows on order rest on this.
const std::u16string kLow(1, char16_t{0xDC00});

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, wtf8_both_ways,
    ::testing::Values(
        both_ways{"empty", u"", ""},
        both_ways{"one_byte_up_to_7f", u"A\u007F", "A\x7F"},
        both_ways{"two_bytes_from_80", u"\u0080", "\xC2\x80"},
        both_ways{"two_bytes_up_to_7ff", u"\u07FF", "\xDF\xBF"},
        both_ways{"three_bytes_from_800", u"\u0800", "\xE0\xA0\x80"},
        both_ways{"three_bytes_up_to_ffff", u"\uFFFF", "\xEF\xBF\xBF"},
        both_ways{"a_pair_as_four_bytes_from_10000", u"\U00010000", "\xF0\x90\x80\x80"},
        both_ways{"a_pair_as_four_bytes_up_to_10ffff", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        both_ways{"cyrillic", u"Касса №1", "Касса №1"},
        both_ways{"lone_high_surrogate", kHigh, "\xED\xA0\x80"},
        both_ways{"lone_low_surrogate", kLow, "\xED\xB0\x80"},
        both_ways{"last_surrogates", std::u16string{char16_t{0xDBFF}} + char16_t{0xDFFF} + char16_t{0xDBFF},
                  "\xF4\x8F\xBF\xBF\xED\xAF\xBF"},
        both_ways{"low_before_high_is_no_pair", kLow + kHigh, "\xED\xB0\x80\xED\xA0\x80"},
        both_ways{"two_lows_are_no_pair", kLow + kLow, "\xED\xB0\x80\xED\xB0\x80"},
        both_ways{"the_second_high_pairs", kHigh + kHigh + kLow, "\xED\xA0\x80\xF0\x90\x80\x80"},
        both_ways{"high_before_text", kHigh + u"x", "\xED\xA0\x80x"},
        both_ways{"high_at_the_end", u"key" + kHigh, "key\xED\xA0\x80"}),
    [](const auto& param_info) { return param_info.param.name; });
// clang-format on

TEST(wtf8, a_lone_surrogate_fails_the_utf8_check) {
    // The conversion itself does not fail on a lone surrogate. Its three bytes carry the fault on
    // to the UTF-8 check, which refuses them wherever they stand.
    EXPECT_FALSE(decode_utf8(wtf8_of(u"key" + kHigh)).has_value());
    EXPECT_FALSE(decode_utf8(wtf8_of(kLow + u"key")).has_value());
    // The counterpart: proper text passes the same check unchanged, a surrogate pair included.
    EXPECT_EQ(decode_utf8(wtf8_of(u"Касса \U0010FFFF")),
              std::optional<std::u16string>(u"Касса \U0010FFFF"));
}

struct refused {
    std::string name;
    // Overlong forms, values above 10FFFF, or sequences that are broken or cut short. E0 9F BF
    // would be U+07FF, which already has the two bytes DF BF, and F4 90 80 80 would be 110000.
    std::string bytes;
};

void PrintTo(const refused& c, std::ostream* os) { *os << c.name; }

class wtf8_refuses : public ::testing::TestWithParam<refused> {};

// The whole string is refused, even when good text stands before the fault as in "a\x80"; no
// replacement character and no partial result is given.
TEST_P(wtf8_refuses, bytes_that_name_nothing) {
    EXPECT_EQ(utf16_of_wtf8(GetParam().bytes), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    cli, wtf8_refuses,
    ::testing::Values(refused{"overlong_two_bytes_c0", "\xC0\x80"},
                      refused{"overlong_two_bytes_c1", "\xC1\xBF"},
                      refused{"overlong_three_bytes_below_800", "\xE0\x9F\xBF"},
                      refused{"overlong_four_bytes_below_10000", "\xF0\x8F\xBF\xBF"},
                      refused{"above_10ffff", "\xF4\x90\x80\x80"},
                      refused{"lead_f5", "\xF5\x80\x80\x80"}, refused{"lead_ff", "\xFF"},
                      refused{"lone_continuation", "a\x80"},
                      refused{"cut_at_the_end", "ab\xF0\x9F\x98"},
                      refused{"continuation_missing", "\xE2\x28\xA1"}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace orvo::common
