/*
 * Checks that encode_form joins UTF-16 name=value lines into one form body in the order given, and
 * that append_form_encoded extends a string without clearing it. The table fixes the exact bytes,
 * including upper-case hex digits and a plus for each space.
 */
#include "http/form_encoding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orvo::detail::encode_form;

struct form_case {
    const char* name;
    std::vector<std::u16string> fields;
    std::string body;
};

// Each line is split at its first equals sign before the halves are encoded, so k==v= gives
// k=%3Dv%3D. An empty line still counts as a field and leaves its ampersand, as in a=1&. A
// surrogate without its partner becomes U+FFFD, the bytes EF BF BD. Texts with a zero character
// need the explicit length, since the literal alone would end at the zero.
const form_case kCases[] = {
    {"no fields", {}, ""},
    {"one field has no ampersand", {u"key=abc"}, "key=abc"},
    {"empty value", {u"key="}, "key="},
    {"fields joined in order", {u"sale=123", u"cash=200", u"key=k"}, "sale=123&cash=200&key=k"},
    {"cyrillic and space",
     {u"sale=123", u"print=Тест 1"},
     "sale=123&print=%D0%A2%D0%B5%D1%81%D1%82+1"},
    {"separators inside a value", {u"key=a&b=c+d"}, "key=a%26b%3Dc%2Bd"},
    {"line break inside a value", {u"print=a\r\nb"}, "print=a%0D%0Ab"},
    {"only the first equals sign splits", {u"k==v="}, "k=%3Dv%3D"},
    {"name encoded too", {u"a b=c d"}, "a+b=c+d"},
    {"line without equals sign encoded whole", {u"a b&c"}, "a+b%26c"},
    {"empty name", {u"=v"}, "=v"},
    {"empty line", {u"a=1", u""}, "a=1&"},
    {"unreserved characters kept", {u"k=AZaz09*-._"}, "k=AZaz09*-._"},
    {"other ASCII encoded",
     {u"k=~!'()/%?#,:;@\"<>[]\\^`{|}$"},
     "k=%7E%21%27%28%29%2F%25%3F%23%2C%3A%3B%40%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D%24"},
    {"control characters", {std::u16string(u"k=\0\t\x7F", 5)}, "k=%00%09%7F"},
    {"two- and three-byte UTF-8", {u"k=é€"}, "k=%C3%A9%E2%82%AC"},
    {"surrogate pair as one character", {u"k=\U0001F600"}, "k=%F0%9F%98%80"},
    {"lone high surrogate", {std::u16string(u"k=\xD83Dx", 4)}, "k=%EF%BF%BDx"},
    {"lone low surrogate", {std::u16string(u"k=\xDE00", 3)}, "k=%EF%BF%BD"},
    {"reversed pair is two lone surrogates",
     {std::u16string(u"k=\xDE00\xD83D", 4)},
     "k=%EF%BF%BD%EF%BF%BD"},
};

TEST(form_encoding_test, encodes_the_table) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode_form(c.fields), c.body);
    }
}

TEST(form_encoding_test, appends_to_what_is_there) {
    std::string out = "x=";
    // The equals sign is escaped here, unlike in encode_form: this function encodes its whole text
    // and does not split it.
    orvo::detail::append_form_encoded(out, u"a b=c");
    EXPECT_EQ(out, "x=a+b%3Dc");
}

}  // namespace
