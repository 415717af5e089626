// The journal and the examples write any bytes a client sent as JSON.
#include "state/json_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Holds one row of the table: text goes into json_string, and json is the whole literal expected
// back, surrounding quotes included.
struct json_case {
    const char* name;
    // A std::string rather than a C string, so that a row can hold a zero byte; that row passes
    // its length, 3, explicitly.
    std::string text;
    std::string json;
};

// Bytes that form no valid UTF-8 become U+FFFD one by one, not once per sequence: the two bytes C0
// AF give two EF BF BD.
const json_case kCases[] = {
    {"plain and Cyrillic", "Чек 1", "\"Чек 1\""},
    {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"line breaks and tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
    {"other control characters", std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
    {"DEL kept", "\x7f", "\"\x7f\""},
    {"four-byte character", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    {"byte that starts nothing", "a\xFFz", "\"a\xEF\xBF\xBDz\""},
    {"sequence cut short", "\xD0", "\"\xEF\xBF\xBD\""},
    {"overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
};

TEST(json_text_test, writes_any_bytes_as_valid_json) {
    for (const json_case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orvo::standin::json_string(c.text), c.json);
    }
}

}  // namespace
