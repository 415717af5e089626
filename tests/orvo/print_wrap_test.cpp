/*
 * Checks that wrap_print breaks a text with CR LF after each width UTF-16 code units, keeps
 * surrogate pairs whole and adds no break at the very end.
 */
#include "operations/print_wrap.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

using orvo::detail::wrap_print;

const std::u16string kPair = u"\U0001F600";  // two code units

std::u16string units(std::size_t n, char16_t c = u'a') { return std::u16string(n, c); }

struct wrap_case {
    const char* name;
    std::u16string text;
    // Eight bits cap the width at 255, which the table tries with 300 units: a line of 255 and one
    // of 45.
    std::uint8_t width;
    std::u16string expected;
};

// Breaks already in the text count as ordinary units: at width 4, abc CR LF def is cut after the
// CR, and the LF starts the next line. A pair that would straddle the limit moves down whole, so
// 31 units and a pair at width 32 break after 31. At width 1 a pair cannot fit, and it still goes
// out whole as a line of two units.
const wrap_case kCases[] = {
    {"shorter than width unchanged", u"test", 32, u"test"},
    {"exactly width unchanged", units(32), 32, units(32)},
    {"width plus one", units(33), 32, units(32) + u"\r\n" + units(1)},
    {"two full lines without trailing break", units(64), 32, units(32) + u"\r\n" + units(32)},
    {"seventy characters", units(70), 32, units(32) + u"\r\n" + units(32) + u"\r\n" + units(6)},
    {"width one", u"abc", 1, u"a\r\nb\r\nc"},
    {"widest width", units(300), 255, units(255) + u"\r\n" + units(45)},
    {"CR LF counts as two characters", u"abc\r\ndef", 4, u"abc\r\r\n\ndef"},
    {"user's break does not restart the count", u"ab\r\ncdefgh", 4, u"ab\r\n\r\ncdef\r\ngh"},
    {"pair fits at the end of a line", units(30) + kPair + u"b", 32, units(30) + kPair + u"\r\nb"},
    {"pair that would be split moves to the next line", units(31) + kPair, 32,
     units(31) + u"\r\n" + kPair},
    {"pair after a full line", units(32) + kPair, 32, units(32) + u"\r\n" + kPair},
    {"text of width units ending in a pair unchanged", u"x" + kPair, 3, u"x" + kPair},
    {"width two around a pair", u"a" + kPair + u"b", 2, u"a\r\n" + kPair + u"\r\nb"},
    {"width one keeps a pair whole", u"a" + kPair + u"b", 1, u"a\r\n" + kPair + u"\r\nb"},
    {"width one with pairs only", kPair + kPair, 1, kPair + u"\r\n" + kPair},
};

TEST(print_wrap_test, wraps_the_table) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrap_print(c.text, c.width), c.expected);
    }
}

}  // namespace
