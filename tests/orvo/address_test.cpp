/*
 * Checks the way from an address typed by a user to the bytes of a request. split_address cuts the
 * text into scheme, host, port and target without judging them, checked_port turns the port text
 * into a number or refuses the parts, and write_request builds the request from the same parts.
 * The port stays text between these steps, because the Host line repeats it as typed while the
 * connection needs the number. Most tests walk a table and name the row in a trace, so one bad row
 * does not hide the others.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "expect_failure.h"
#include "http/address.h"
#include "http/request_writer.h"

namespace {

using orvo::detail::address_parts;
using orvo::detail::checked_port;
using orvo::detail::split_address;
using orvo::detail::write_request;

// An address and the four parts it must fall into, with the port still as raw text.
struct split_case {
    std::u16string address;
    address_parts expected;
};

const split_case kSplitCases[] = {
    {u"http://192.168.0.1:8080/apicheck", {u"http", u"192.168.0.1", u"8080", u"/apicheck"}},
    {u"http://192.168.0.1:8080/api/", {u"http", u"192.168.0.1", u"8080", u"/api/"}},
    {u"http://h:8080/a?b=c", {u"http", u"h", u"8080", u"/a?b=c"}},
    {u"http://h:8080/a#frag", {u"http", u"h", u"8080", u"/a"}},
    {u"http://h:8080/a?b#c?d", {u"http", u"h", u"8080", u"/a?b"}},
    {u"http://h:8080\\a\\b", {u"http", u"h", u"8080", u"/a/b"}},
    {u"http://h/x", {u"http", u"h", u"", u"/x"}},
    {u"http://h:/x", {u"http", u"h", u"", u"/x"}},
    {u"http://h:8080", {u"http", u"h", u"8080", u"/"}},
    {u"http://h: 80 /x", {u"http", u"h", u" 80 ", u"/x"}},
    {u"http://:8080/x", {u"http", u"", u"8080", u"/x"}},
    {u"http://[::1]:8080/x", {u"http", u"[::1]", u"8080", u"/x"}},
    {u"http://[fe80::1]/x", {u"http", u"[fe80::1]", u"", u"/x"}},
    {u"http://h:8080/dump/table/shifts/a b/cheques",
     {u"http", u"h", u"8080", u"/dump/table/shifts/a b/cheques"}},
    {u"http://h:8080/dump/table/shifts//cheques",
     {u"http", u"h", u"8080", u"/dump/table/shifts//cheques"}},
};

TEST(split_address_test, splits_the_table) {
    for (const auto& c : kSplitCases) {
        // A UTF-16 string cannot be streamed into a trace directly, so PrintToString turns it into
        // printable text first.
        SCOPED_TRACE(testing::PrintToString(c.address));
        address_parts parts = split_address(c.address);
        // Comparing part by part shows which one was cut wrongly.
        EXPECT_EQ(parts.scheme, c.expected.scheme);
        EXPECT_EQ(parts.host, c.expected.host);
        EXPECT_EQ(parts.port, c.expected.port);
        EXPECT_EQ(parts.target, c.expected.target);
    }
}

// Builds the parts by hand, so the port tests do not depend on split_address. The host is valid,
// which leaves the port as the only thing that can fail.
address_parts with_port(std::u16string port) {
    return {u"http", u"127.0.0.1", std::move(port), u"/"};
}

TEST(checked_port_test, reads_the_port_text) {
    struct port_case {
        std::u16string text;
        std::uint16_t port;
    };
    // Outer spaces and leading zeros are accepted, and "$" marks hex: $1F90 is 8080. Text that is
    // no number, or a number as large as 99999999999, falls back to 80. Other numbers keep their
    // low 16 bits: 65617 - 65536 = 81, and -1 becomes 65535.
    const port_case cases[] = {
        {u"8080", 8080}, {u"08080", 8080},  {u" 8080 ", 8080},    {u"", 80},
        {u"abc", 80},    {u"8080a", 80},    {u"99999999999", 80}, {u"$1F90", 8080},
        {u"0x50", 80},   {u"65535", 65535}, {u"65617", 81},       {u"-1", 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(checked_port(with_port(c.text)), c.port);
    }
}

// Zero is judged after the cut to 16 bits: 65536, $10000 and -65536 are all multiples of 65536 and
// come out as 0. Unreadable text does not end here, since it falls back to 80.
TEST(checked_port_test, port_that_comes_out_as_zero_is_required) {
    for (const char16_t* text : {u"0", u" 0 ", u"65536", u"$10000", u"-65536"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_THROW_MSG(checked_port(with_port(text)), orvo::address_error, "A Port is required");
    }
}

TEST(checked_port_test, empty_host_is_required) {
    // The port is a good one, so the empty host alone causes the error.
    EXPECT_THROW_MSG(checked_port({u"http", u"", u"8080", u"/"}), orvo::address_error,
                     "A Host is required");
}

TEST(checked_port_test, rejects_control_characters_in_host_or_port) {
    const address_parts cases[] = {
        {u"http", u"127.0.0.1\r\nX-Injected: 1", u"8080", u"/"},
        {u"http", u"127.0.0.1", u"8080\r\nX-Injected: 1", u"/"},
        {u"http", u"127.0.0.1\n", u"8080", u"/"},
        {u"http", u"127.0.0.1", u"8080\t", u"/"},
        {u"http", u"127.0.0.1",
         u"\x1F"
         u"8080",
         u"/"},
        {u"http", u"127\x7F.0.0.1", u"8080", u"/"},
        {u"http", std::u16string(u"127.0.0.1\0", 10), u"8080", u"/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.host + u" | " + c.port));
        EXPECT_THROW_MSG(checked_port(c), orvo::address_error, "Invalid character in host or port");
    }
}

// Ends with the empty line that closes the head, so the tests can append the body straight after
// it.
const std::string kFixedHeaders =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
    "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
    "\r\n";

// Compares the whole text, which fixes the order of the headers as well as their values. The
// length 4 is that of "key=".
TEST(write_request_test, writes_the_whole_request) {
    EXPECT_EQ(write_request({u"http", u"192.168.0.1", u"8080", u"/apicheck"}, "key="),
              "POST /apicheck HTTP/1.0\r\n"
              "Connection: keep-alive\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 4\r\n"
              "Host: 192.168.0.1:8080\r\n" +
                  kFixedHeaders + "key=");
}

// The port is left out only when its text is empty or exactly "80". The comparison is on text, not
// on the number, so "080" and " 80" are written out.
TEST(write_request_test, host_line_carries_the_port_text_as_typed) {
    struct host_case {
        std::u16string host;
        std::u16string port;
        std::string line;
    };
    const host_case cases[] = {
        {u"192.168.0.1", u"80", "Host: 192.168.0.1\r\n"},
        {u"192.168.0.1", u"", "Host: 192.168.0.1\r\n"},
        {u"192.168.0.1", u"08080", "Host: 192.168.0.1:08080\r\n"},
        {u"192.168.0.1", u"080", "Host: 192.168.0.1:080\r\n"},
        {u"192.168.0.1", u" 80", "Host: 192.168.0.1: 80\r\n"},
        {u"LocalHost", u"8080", "Host: LocalHost:8080\r\n"},
        {u"[::1]", u"8080", "Host: [::1]:8080\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.host + u" | " + c.port));
        std::string request = write_request({u"http", c.host, c.port, u"/apicheck"}, "key=");
        // Everything but the Host line is the same for all rows, so a difference points to that
        // line.
        EXPECT_EQ(request,
                  "POST /apicheck HTTP/1.0\r\n"
                  "Connection: keep-alive\r\n"
                  "Content-Type: application/x-www-form-urlencoded\r\n"
                  "Content-Length: 4\r\n" +
                      c.line + kFixedHeaders + "key=");
    }
}

TEST(write_request_test, content_length_counts_bytes) {
    std::string body(1000, 'a');
    std::string request = write_request({u"http", u"h", u"1", u"/"}, body);
    // The line breaks on both sides keep 1000 from matching inside a longer number such as 10000.
    EXPECT_NE(request.find("\r\nContent-Length: 1000\r\n"), std::string::npos);
    // Steps back over the 1000 bytes of body and 4 more, to show that the empty line stands
    // directly before the body and nothing follows it.
    EXPECT_EQ(request.substr(request.size() - body.size() - 4), "\r\n\r\n" + body);
}

TEST(write_request_test, request_line_keeps_path_as_typed_but_escapes_what_would_break_it) {
    struct target_case {
        std::u16string target;
        std::string line;
    };
    // Control characters and characters outside ASCII become the percent codes of their UTF-8
    // bytes: U+0422 gives %D0%A2. Spaces, doubled slashes and an existing %20 stay untouched, so
    // nothing is escaped twice. U+1F600 is two units in UTF-16 and has to be joined before it is
    // encoded, giving four bytes and not two broken halves.
    const target_case cases[] = {
        {u"/dump/table/shifts/a b/cheques", "POST /dump/table/shifts/a b/cheques HTTP/1.0"},
        {u"/dump/table/shifts//cheques", "POST /dump/table/shifts//cheques HTTP/1.0"},
        {u"/a%20b?x=1&y=2", "POST /a%20b?x=1&y=2 HTTP/1.0"},
        {u"/5\r\nX-Injected: 1/cheques", "POST /5%0D%0AX-Injected: 1/cheques HTTP/1.0"},
        {std::u16string(u"/a\0b\tc\x7F", 7), "POST /a%00b%09c%7F HTTP/1.0"},
        {u"/Тест", "POST /%D0%A2%D0%B5%D1%81%D1%82 HTTP/1.0"},
        {u"/é?q=ж", "POST /%C3%A9?q=%D0%B6 HTTP/1.0"},
        {u"/\U0001F600", "POST /%F0%9F%98%80 HTTP/1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.target));
        std::string request = write_request({u"http", u"h", u"1", c.target}, "key=");
        // The cut at the first line break is part of the check: had the CR LF in the "/5" row gone
        // out raw, only "POST /5" would be left.
        EXPECT_EQ(request.substr(0, request.find("\r\n")), c.line);
    }
}

// Found by fuzzing: text after an IPv6 host's "]" once became the start of
// the request target, which then lacked its "/".
const split_case kBracketSplits[] = {
    {u"http://[::1]A:8080/apicheck", {u"http", u"[::1]A", u"8080", u"/apicheck"}},
    {u"http://[::1]A/apicheck", {u"http", u"[::1]A", u"", u"/apicheck"}},
    {u"http://[::1]:8080/apicheck", {u"http", u"[::1]", u"8080", u"/apicheck"}},
    {u"http://[::1]/apicheck", {u"http", u"[::1]", u"", u"/apicheck"}},
};

// Text behind the "]" belongs to the host until a ":" or "/" ends it, so "[::1]A:8080" gives the
// host "[::1]A" and the port "8080".
TEST(split_address_test, target_after_a_bracketed_host_keeps_its_slash) {
    for (const auto& c : kBracketSplits) {
        SCOPED_TRACE(testing::PrintToString(c.address));
        const auto parts = split_address(c.address);
        EXPECT_EQ(parts.host, c.expected.host);
        EXPECT_EQ(parts.port, c.expected.port);
        EXPECT_EQ(parts.target, c.expected.target);
        // Takes the parts on to the request itself, where a target without its slash would do the
        // harm.
        EXPECT_TRUE(write_request(parts, "").starts_with("POST /"));
    }
}

}  // namespace
