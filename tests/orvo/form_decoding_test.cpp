/*
 * Pins down how decode_form splits a form body into names and values: a table of accepted bodies,
 * a list of broken escapes that must throw orvo::protocol_error, and a round trip through
 * encode_form. The round trip ties the two functions together, so a change to the escaping of one
 * has to be matched in the other.
 */
#include "http/form_decoding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <orvo/errors.h>

#include "http/form_encoding.h"
#include "text/text.h"

namespace {

using orvo::detail::decode_form;
using orvo::detail::form_field;

struct decode_case {
    const char* name;
    std::string body;
    std::vector<form_field> fields;
};

// Splitting has to come before unescaping: k=a%26b%3Dc%2Bd is one field with the value a&b=c+d,
// whereas unescaping first would turn it into two fields. Decoded values are plain bytes, so a
// Cyrillic letter is expected as its two UTF-8 bytes.
const decode_case kCases[] = {
    {"empty body", "", {}},
    {"one field", "key=abc", {{"key", "abc"}}},
    {"empty value", "key=", {{"key", ""}}},
    {"fields in the order sent",
     "key=k&cash=200&sale=123",
     {{"key", "k"}, {"cash", "200"}, {"sale", "123"}}},
    {"plus is a space", "print=a+b", {{"print", "a b"}}},
    {"escapes in either case", "k=%d0%A2%0d%0A", {{"k", "\xD0\xA2\r\n"}}},
    {"escaped separators stay inside", "k=a%26b%3Dc%2Bd", {{"k", "a&b=c+d"}}},
    {"only the first equals sign splits", "k==v=", {{"k", "=v="}}},
    {"name decoded too", "a+b%21=1", {{"a b!", "1"}}},
    {"field without equals sign", "flag", {{"flag", ""}}},
    {"empty pieces skipped", "&a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
    {"escaped zero byte", "k=%00", {{"k", std::string(1, '\0')}}},
    {"curl's unencoded bytes pass", "k=a/b~c", {{"k", "a/b~c"}}},
};

TEST(form_decoding_test, decodes_the_table) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_form(c.body), c.fields);
    }
}

TEST(form_decoding_test, refuses_a_broken_escape) {
    // A percent sign needs two hex digits after it, in a name as much as in a value. A sound field
    // after the broken one does not rescue the body.
    for (const char* body : {"k=%", "k=%4", "k=%G0", "k=%4G&b=1", "%=1"}) {
        SCOPED_TRACE(body);
        EXPECT_THROW(decode_form(body), orvo::protocol_error);
    }
}

// What the client encodes, the stand-in reads back unchanged.
TEST(form_decoding_test, reads_back_what_the_client_encodes) {
    const std::vector<std::u16string> lines = {u"sale=123",     u"print=Тест 1\r\nвторая строка",
                                               u"key=a&b=c+d%", u"k=~!'()/?#\t\U0001F600",
                                               u"empty=",       u"a b=c d"};
    const std::vector<form_field> fields = decode_form(orvo::detail::encode_form(lines));
    // Stops the test on a mismatch, because the loop indexes fields by the positions of lines.
    ASSERT_EQ(fields.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line here contains an equals sign; without one, eq + 1 would wrap round to 0 and
        // the whole line would be taken as the value.
        const auto eq = lines[i].find(u'=');
        EXPECT_EQ(fields[i].name, orvo::detail::to_utf8(lines[i].substr(0, eq)));
        EXPECT_EQ(fields[i].value, orvo::detail::to_utf8(lines[i].substr(eq + 1)));
    }
}

}  // namespace
