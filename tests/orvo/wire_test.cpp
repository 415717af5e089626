// Whole requests as the register receives them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "expect_failure.h"
#include "fake_register.h"
#include "request_parts.h"

namespace {

using orvo::test::fake_register;
using orvo::test::http_answer;
using orvo::test::request_line;

// GoogleTest makes a new fixture object for each test, so every test here has its own fake
// register and starts with no recorded requests.
class wire_test : public testing::Test {
protected:
    std::string port() const { return std::to_string(fake.port()); }

    // Gives the exact bytes of a request: header order, spelling and the HTTP/1.0 version all
    // count in the comparison. Content-Length follows from the body, and the host line is a
    // parameter because it repeats the caller's host and port text, which can differ from the
    // address connected to.
    std::string expected(const std::string& target, const std::string& body,
                         const std::string& host_line) const {
        return "POST " + target +
               " HTTP/1.0\r\n"
               "Connection: keep-alive\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\n"
               "Content-Length: " +
               std::to_string(body.size()) +
               "\r\n"
               "Host: " +
               host_line +
               "\r\n"
               "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
               "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
               "\r\n" +
               body;
    }
    std::string expected(const std::string& target, const std::string& body) const {
        return expected(target, body, "127.0.0.1:" + port());
    }

    fake_register fake;
};

// The key field is sent even when the key is empty, which makes a body of four bytes. The request
// is written out here in full instead of through expected(), so a change to the headers has to be
// made in both places.
TEST_F(wire_test, check_state_with_empty_key) {
    EXPECT_EQ(orvo::check_state(u"127.0.0.1", fake.port_text(), u""), u"");
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.last_request(),
              "POST /apicheck HTTP/1.0\r\n"
              "Connection: keep-alive\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 4\r\n"
              "Host: 127.0.0.1:" +
                  port() +
                  "\r\n"
                  "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                  "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                  "\r\n"
                  "key=");
}

// The shift number goes into the path, while the key travels in the body.
TEST_F(wire_test, shift_cheques) {
    orvo::get_shift_cheques(u"127.0.0.1", fake.port_text(), u"5", u"abc");
    EXPECT_EQ(fake.last_request(), expected("/dump/table/shifts/5/cheques", "key=abc"));
}

// Form encoding turns the blank into "+", so a real plus sign must go out as %2B to stay distinct
// from it.
TEST_F(wire_test, transaction) {
    orvo::get_transaction(u"127.0.0.1", fake.port_text(), u"123456", u"k e+y");
    EXPECT_EQ(fake.last_request(), expected("/dump/transaction/123456", "key=k+e%2By"));
}

// An empty print text drops the whole field instead of sending "print=".
TEST_F(wire_test, sale_without_print) {
    orvo::sale(u"127.0.0.1", fake.port_text(), u"100", u"200", u"k", u"", 32);
    EXPECT_EQ(fake.last_request(), expected("/api/", "sale=100&cash=200&key=k"));
}

// The Cyrillic text goes out as percent-encoded UTF-8, two bytes a letter, and print stands
// between cash and key.
TEST_F(wire_test, sale_with_print) {
    orvo::sale(u"127.0.0.1", fake.port_text(), u"123", u"150", u"k", u"Тест 1", 32);
    EXPECT_EQ(fake.last_request(),
              expected("/api/", "sale=123&cash=150&print=%D0%A2%D0%B5%D1%81%D1%82+1&key=k"));
}

// Wrapping puts CR LF between pieces of at most the given width, counted in UTF-16 units: 70
// letters at width 32 become 32, 32 and 6. No break follows a last full line, as 32 and 64 letters
// show.
TEST_F(wire_test, sale_wraps_print_text) {
    const std::string a32(32, 'a'), a6(6, 'a');
    struct print_case {
        std::u16string print;
        std::uint8_t width;
        std::string field;
    };
    // Line breaks already in the text count as characters: "ab\r\ncd" at width 3 splits into
    // "ab\r" and "\ncd" with a new CR LF between. A surrogate pair is never split, so at width 2
    // the emoji moves whole to the next line, and at width 1 it takes a line of its own although
    // it is two units long.
    const print_case cases[] = {
        {u"test", 32, "print=test"},
        {std::u16string(32, u'a'), 32, "print=" + a32},
        {std::u16string(33, u'a'), 32, "print=" + a32 + "%0D%0Aa"},
        {std::u16string(64, u'a'), 32, "print=" + a32 + "%0D%0A" + a32},
        {std::u16string(70, u'a'), 32, "print=" + a32 + "%0D%0A" + a32 + "%0D%0A" + a6},
        {u"ab\r\ncd", 3, "print=ab%0D%0D%0A%0Acd"},
        {u"a\U0001F600", 2, "print=a%0D%0A%F0%9F%98%80"},
        {u"\U0001F600\U0001F600", 1, "print=%F0%9F%98%80%0D%0A%F0%9F%98%80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        orvo::sale(u"127.0.0.1", fake.port_text(), u"1", u"2", u"k", c.print, c.width);
        EXPECT_EQ(fake.last_request(), expected("/api/", "sale=1&cash=2&" + c.field + "&key=k"));
    }
}

// The port is read as a number for connecting, so a leading zero or surrounding blanks still reach
// the fake register, yet the Host line keeps them. is_port_number is stricter and refuses such
// blanks.
TEST_F(wire_test, port_text_goes_into_host_line_as_typed) {
    orvo::check_state(u"127.0.0.1", u"0" + fake.port_text(), u"");
    EXPECT_EQ(fake.last_request(), expected("/apicheck", "key=", "127.0.0.1:0" + port()));
    orvo::check_state(u"127.0.0.1", u" " + fake.port_text() + u" ", u"");
    EXPECT_EQ(fake.last_request(), expected("/apicheck", "key=", "127.0.0.1: " + port() + " "));
}

// The spelling of the host is kept in the Host line; just the connection treats it without regard
// to case.
TEST_F(wire_test, localhost_in_any_case_is_loopback) {
    for (const std::u16string host : {u"localhost", u"LOCALHOST", u"LocalHost"}) {
        SCOPED_TRACE(testing::PrintToString(host));
        orvo::check_state(host, fake.port_text(), u"");
        // Copying unit by unit narrows correctly because these names are plain ASCII.
        std::string host_line(host.begin(), host.end());
        EXPECT_EQ(fake.last_request(), expected("/apicheck", "key=", host_line + ":" + port()));
    }
}

// Blanks, slashes and question marks pass through as typed, and a backslash becomes a slash. A "#"
// cuts off the rest, including the "/cheques" that is added after the shift. Control characters
// are percent-encoded, so CR LF in the shift cannot end the request line, and letters outside
// ASCII go out as encoded UTF-8, after a "?" as well.
TEST_F(wire_test, path_input_goes_into_the_request_line) {
    struct path_case {
        std::u16string shift;
        std::string line;
    };
    const path_case cases[] = {
        {u"", "POST /dump/table/shifts//cheques HTTP/1.0"},
        {u"a b", "POST /dump/table/shifts/a b/cheques HTTP/1.0"},
        {u"5/6", "POST /dump/table/shifts/5/6/cheques HTTP/1.0"},
        {u"5\\6", "POST /dump/table/shifts/5/6/cheques HTTP/1.0"},
        {u"5?x=1", "POST /dump/table/shifts/5?x=1/cheques HTTP/1.0"},
        {u"5#x", "POST /dump/table/shifts/5 HTTP/1.0"},
        {u"5\r\nX-Injected: 1", "POST /dump/table/shifts/5%0D%0AX-Injected: 1/cheques HTTP/1.0"},
        {u"\x7F\x01", "POST /dump/table/shifts/%7F%01/cheques HTTP/1.0"},
        {u"Тест", "POST /dump/table/shifts/%D0%A2%D0%B5%D1%81%D1%82/cheques HTTP/1.0"},
        {u"5?q=ж", "POST /dump/table/shifts/5?q=%D0%B6/cheques HTTP/1.0"},
        {u"\U0001F600", "POST /dump/table/shifts/%F0%9F%98%80/cheques HTTP/1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        orvo::get_shift_cheques(u"127.0.0.1", fake.port_text(), c.shift, u"k");
        std::string request = fake.last_request();
        EXPECT_EQ(request_line(request), c.line);
        // Compares everything after the request line: expected() is built for the path "/" and its
        // own first line, of known length, is cut off. This shows that the path input leaves the
        // headers and body untouched.
        EXPECT_EQ(request.substr(request.find("\r\n") + 2),
                  expected("/", "key=k").substr(std::string("POST / HTTP/1.0\r\n").size()));
    }
}

// Runs whole raw answers through the connection, the reader and response_text together. Covered
// are bodies framed by length, by chunks and by the closing of the connection, and an interim 100
// answer that has to be skipped.
TEST_F(wire_test, answer_reaches_the_caller) {
    struct answer_case {
        std::string raw;
        std::u16string text;
    };
    const answer_case cases[] = {
        {http_answer("HTTP/1.1 200 OK", ""), u""},
        {http_answer("HTTP/1.1 200 OK", "{\"state\":0}", "application/json"), u"{\"state\":0}"},
        {http_answer("HTTP/1.1 200 OK", "\xD0\xA2", "application/json"), u"Т"},
        {http_answer("HTTP/1.1 200 OK", "\xD0\xA2", "text/plain; charset=utf-8"), u"Т"},
        {http_answer("HTTP/1.1 400 Bad Request", "-1"),
         u"Неверный web-api ключ, настроить новый ключ на ККМ"},
        {http_answer("HTTP/1.1 400 Bad Request", "-150"),
         u"ККМ заблокирован ОФД, см документацию ОФД (-100)"},
        {http_answer("HTTP/1.1 400 Bad Request", "-17"), u""},
        {http_answer("HTTP/1.1 404 Not Found", "-7"), u"HTTP/1.1 404 Not Found"},
        {"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n",
         u"HTTP/1.1 302 Found"},
        {http_answer("HTTP/1.1 500 \xCE\xF8\xE8\xE1\xEA\xE0", ""),
         u"HTTP/1.1 500 \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"HTTP/1.0 200 OK\r\n\r\nuntil close", u"until close"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "2\r\nch\r\n4\r\nunks\r\n0\r\n\r\n",
         u"chunks"},
        {"HTTP/1.1 100 Continue\r\n\r\n" + http_answer("HTTP/1.1 200 OK", "after"), u"after"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        fake.answer(c.raw);
        EXPECT_EQ(orvo::check_state(u"127.0.0.1", fake.port_text(), u""), c.text);
    }
    // One request for each case: the 302 was not followed, and neither the refusals nor the
    // interim answer led to a second attempt.
    EXPECT_EQ(fake.requests().size(), std::size(cases));
}

// A body is whole at exactly its framing's length; one byte less is the
// register's failure, not a shorter answer.
TEST_F(wire_test, body_is_whole_only_at_its_full_length) {
    // Both heads announce five bytes, one through Content-Length and one through a chunk size. The
    // chunked form also needs its closing zero chunk to be whole.
    const std::string counted = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n";
    for (const std::string& whole : {counted + "hello", chunked + "hello\r\n0\r\n\r\n"}) {
        SCOPED_TRACE(whole);
        fake.answer(whole);
        EXPECT_EQ(orvo::check_state(u"127.0.0.1", fake.port_text(), u""), u"hello");
    }
    // With "hell" the connection ends at four of the five bytes. That must raise
    // connection_closed, because a shortened body returned as text would look like a real answer.
    for (const std::string& cut : {counted + "hell", chunked + "hell"}) {
        SCOPED_TRACE(cut);
        fake.answer(cut);
        EXPECT_THROW_MSG(orvo::check_state(u"127.0.0.1", fake.port_text(), u""),
                         orvo::connection_closed, "Connection Closed Gracefully.");
    }
}

// With text_pieces the text comes in pieces instead, and body_received gets
// the body's bytes as they came, once, whatever the answer says.
TEST_F(wire_test, observer_gets_the_body_and_the_text_in_pieces) {
    struct observed_case {
        const char* name;
        std::string raw;
        // An empty string and nullopt differ: a 200 with Content-Length 0 reports an empty body
        // once, a 204 reports nothing.
        std::optional<std::string> body;  // nullopt: body_received is not called
    };
    // Each byte is one letter in windows-1251, so the text has 200,000 units. At most 65,537 fit
    // in a piece, hence at least four pieces are needed and the joining is really exercised.
    const std::string cyrillic_1251(200'000, '\xD2');
    const observed_case cases[] = {
        {"success", http_answer("HTTP/1.1 200 OK", "\xD0\xA2", "application/json"), "\xD0\xA2"},
        {"empty success", http_answer("HTTP/1.1 200 OK", ""), ""},
        {"large windows-1251",
         http_answer("HTTP/1.1 200 OK", cyrillic_1251, "text/plain; charset=windows-1251"),
         cyrillic_1251},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nch\r\n0\r\n\r\n",
         "ch"},
        {"refusal with a code", http_answer("HTTP/1.1 400 Bad Request", "-1"), "-1"},
        {"refusal without a text", http_answer("HTTP/1.1 400 Bad Request", "-17"), "-17"},
        {"other refusal", http_answer("HTTP/1.1 404 Not Found", "gone"), "gone"},
        {"no body by its status", "HTTP/1.1 204 No Content\r\n\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.answer(c.raw);
        // Fetches the text in one string first, as the reference for the pieces. The same raw
        // answer then serves the second request too.
        const std::u16string whole = orvo::check_state(u"127.0.0.1", fake.port_text(), u"");
        std::u16string joined;
        std::vector<std::string> bodies;
        orvo::observer watch;
        const orvo::text_pieces pieces = [&](std::u16string_view piece) {
            EXPECT_LE(piece.size(), 64u * 1024 + 1);
            joined += piece;
        };
        // The view is copied into a string, so the check after perform() does not depend on how
        // long the viewed bytes live. Collecting in a vector also reveals a second call.
        watch.body_received = [&](std::string_view body) { bodies.emplace_back(body); };
        // With a pieces callback the returned text is empty, since the text has already gone out
        // through the callback.
        EXPECT_EQ(orvo::perform(orvo::operation::check_state, {u"127.0.0.1", fake.port_text()}, u"",
                                {}, {}, watch, pieces),
                  u"");
        EXPECT_EQ(joined, whole);
        if (c.body) {
            EXPECT_EQ(bodies, std::vector<std::string>{*c.body});
        } else {
            EXPECT_TRUE(bodies.empty());
        }
    }
}

// A 400 whose body is not a number ends in an exception at the public call too, not in a text or a
// status line.
TEST_F(wire_test, refusal400_with_text_fails) {
    fake.answer(http_answer("HTTP/1.1 400 Bad Request", "abc"));
    EXPECT_THROW_MSG(orvo::check_state(u"127.0.0.1", fake.port_text(), u""), orvo::conversion_error,
                     "'abc' is not a valid integer value");
}

}  // namespace
