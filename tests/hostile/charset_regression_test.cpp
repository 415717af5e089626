// Answers the fuzzers found to end in an error that was no orvo::error.
#include <string>

#include <gtest/gtest.h>

#include "orvo/answer_reader.h"
#include "orvo/byte_source.h"
#include "orvo/response_text.h"

namespace {

std::u16string text_of(const std::string& raw) {
    orvo::detail::memory_source source(raw);
    return orvo::detail::response_text(orvo::detail::read_answer(source));
}

// A listed charset without converter data in the system's ICU once threw
// ICU's U_FILE_ACCESS_ERROR; it now counts as no charset.
struct missing_converter_case {
    std::string content_type;
    std::string body;
    std::u16string text;
};

const missing_converter_case kMissingConverters[] = {
    {"text/plain; charset=ISO-8859-16", "\xA4 ok", u"\u00A4 ok"},
    {"text/plain; charset=\"UK", "caf\xE9", u"caf\u00E9"},
    {"application/json; charset=KZ-1048", "{\"a\":\"\xC0\"}", u"{\"a\":\"\u00C0\"}"},
};

TEST(CharsetRegressionTest, ListedCharsetWithoutConverterDataCountsAsNone) {
    for (const auto& c : kMissingConverters) {
        SCOPED_TRACE(c.content_type);
        EXPECT_EQ(text_of("HTTP/1.1 200 OK\r\nContent-Type: " + c.content_type +
                          "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" +
                          c.body),
                  c.text);
    }
}

}  // namespace
