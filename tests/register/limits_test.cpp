// What a client sends: HTTP/1.0 and 1.1 forms in any order, and the bounds
// of a request's head and body, each at its exact edge.
#include <string>

#include <gtest/gtest.h>

#include "session/session.h"
#include "standin_fixture.h"
#include "test_sockets.h"

namespace {

using namespace orvo::test;
using orvo::standin::kBodyLimit;
using orvo::standin::kHeadLimit;

// Covers the decoding a form needs: a plus for a space, an escaped plus, ampersand and equals
// sign, and two-byte UTF-8 letters. Splitting into fields has to come before unescaping, or the
// escaped ampersand would end the value early.
const std::string kKeyField = "key=k3y+%2B%26%3D%D0%9A%D0%BB%D1%8E%D1%87";

class standin_limits_test : public standin_test {};

// Shared by the table of accepted requests and the table of refused ones; request holds the exact
// bytes to send, and name labels a failure.
struct form_case {
    const char* name;
    std::string request;
};

TEST_F(standin_limits_test, reads_forms_as_clients_send_them) {
    const form_case cases[] = {
        {"HTTP/1.0", form_post("/apicheck", kKeyField, "HTTP/1.0")},
        {"HTTP/1.1", form_post("/apicheck", kKeyField)},
        {"key among other fields", form_post("/apicheck", "a=1&" + kKeyField + "&b=%20")},
        {"key escaped in lower case",
         form_post("/apicheck", "key=k3y%20%2b%26%3d%d0%9a%d0%bb%d1%8e%d1%87")},
        {"a query after the path", form_post("/apicheck?x=1", kKeyField)},
        {"header names in any case", "POST /apicheck HTTP/1.1\r\nhost: x\r\ncontent-length: " +
                                         std::to_string(kKeyField.size()) + "\r\n\r\n" + kKeyField},
        {"chunked request body",
         "POST /apicheck HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nkey=\r\n" +
             [] {
                 // The first chunk carries just the four bytes "key=", so the field is split
                 // between two chunks and must be joined before it is parsed. The remaining 37
                 // bytes are announced as "25", since chunk sizes are hexadecimal.
                 const std::string rest = kKeyField.substr(4);
                 char size[8];
                 std::snprintf(size, sizeof size, "%zx", rest.size());
                 return std::string(size) + "\r\n" + rest + "\r\n0\r\n\r\n";
             }()},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = raw_exchange(port_, c.request).bytes;
        EXPECT_EQ(status_of(answer), 200) << answer;
        EXPECT_NE(answer.find("Content-Type: application/json; charset=utf-8\r\n"),
                  std::string::npos);
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
        // The announced length is compared with the body that really arrived, so an answer cut
        // short or a wrong count fails here.
        EXPECT_NE(answer.find("Content-Length: " + std::to_string(body_of(answer).size()) + "\r\n"),
                  std::string::npos);
    }
}

TEST_F(standin_limits_test, what_is_no_http_is_a_request_error) {
    // The binary row gives its length, 15, because it contains zero bytes; built from the bare
    // literal, the string would end at the first of them.
    const form_case cases[] = {
        {"a line of text", "hello there\r\n\r\n"},
        {"binary bytes", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15)},
        {"no version", "POST /apicheck\r\n\r\n"},
        {"a bad header line", "POST /apicheck HTTP/1.1\r\nno colon here\r\n\r\n"},
        {"a length that is no number", "POST /apicheck HTTP/1.1\r\nContent-Length: x\r\n\r\n"},
        {"a broken percent escape", form_post("/apicheck", "key=%G1")},
        {"the head cut short", "POST /apicheck HTTP/1.1\r\nHost: x\r\n"},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stand-in closes the connection: raw_exchange reads to its end.
        const std::string answer = raw_exchange(port_, c.request).bytes;
        EXPECT_EQ(status_of(answer), 400) << answer;
        // Each kind of malformed input gets the same body, whether the request line, a header, the
        // form or the end of the head is at fault.
        EXPECT_EQ(body_of(answer), "-7");
    }
}

// A head of exactly size bytes: request line, header lines, the empty line.
std::string head_of_size(std::size_t size, const std::string& body) {
    const std::string start =
        "POST /apicheck HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\nX-Pad: ";
    const std::string end = "\r\n\r\n";
    return start + std::string(size - start.size() - end.size(), 'p') + end;
}

TEST_F(standin_limits_test, a_head_of_sixteen_kibibytes_is_the_most) {
    const std::string exact = head_of_size(kHeadLimit, kKeyField);
    // Pins the limit to its number and checks the helper's arithmetic; without it a changed
    // constant would shift both edges unnoticed.
    ASSERT_EQ(exact.size(), 16384u);
    EXPECT_EQ(status_of(raw_exchange(port_, exact + kKeyField).bytes), 200);
    // Differs from the accepted request by one padding byte only, so the refusal can come from
    // nothing but the head's size.
    const std::string answer =
        raw_exchange(port_, head_of_size(kHeadLimit + 1, kKeyField) + kKeyField).bytes;
    EXPECT_EQ(status_of(answer), 400);
    EXPECT_EQ(body_of(answer), "-7");
}

TEST_F(standin_limits_test, a_body_of_one_mebibyte_is_the_most) {
    ASSERT_EQ(kBodyLimit, 1048576u);
    // The key field stays first and intact, and a second field fills up the rest: 41 bytes plus 5
    // for "&pad=" leave 1048530 at the limit.
    const auto body_of_size = [](std::size_t size) {
        const std::string start = kKeyField + "&pad=";
        return start + std::string(size - start.size(), 'b');
    };
    EXPECT_EQ(
        status_of(raw_exchange(port_, form_post("/apicheck", body_of_size(kBodyLimit))).bytes),
        200);
    const std::string answer =
        raw_exchange(port_, form_post("/apicheck", body_of_size(kBodyLimit + 1))).bytes;
    EXPECT_EQ(status_of(answer), 400);
    EXPECT_EQ(body_of(answer), "-7");
}

TEST_F(standin_limits_test, a_chunked_body_past_the_bound_is_a_request_error) {
    // One chunk of 524289 bytes fits the limit, but two make 1048578, two bytes too many. With no
    // Content-Length to announce this, only a running total over the chunks can notice it.
    const std::string chunk(kBodyLimit / 2 + 1, 'c');
    char size[16];
    std::snprintf(size, sizeof size, "%zx", chunk.size());
    const std::string piece = std::string(size) + "\r\n" + chunk + "\r\n";
    const std::string answer =
        raw_exchange(port_, "POST /apicheck HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                piece + piece + "0\r\n\r\n")
            .bytes;
    EXPECT_EQ(status_of(answer), 400);
    EXPECT_EQ(body_of(answer), "-7");
}

// As curl does: the head alone, the body once "100 Continue" came; a body
// that came with its head needs none.
TEST_F(standin_limits_test, answered_after_continue_when_asked) {
    const std::string head =
        "POST /apicheck HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
        std::to_string(kKeyField.size()) + "\r\n\r\n";
    const net::socket_handle client = net::tcp_socket();
    net::connect_loopback(client, port_);
    net::send_some(client.get(), head.data(), head.size());
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
    std::string answer;
    char buffer[4096];
    // TCP may deliver the interim answer in several pieces, so reading goes on until enough bytes
    // are there.
    while (answer.size() < interim.size()) {
        const std::ptrdiff_t n = net::receive_some(client.get(), buffer, sizeof buffer);
        // Stops the test if the connection ends or fails early; a negative count must not reach
        // the cast below.
        ASSERT_GT(n, 0);
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    // Equality, not a prefix check: nothing beyond the interim answer may arrive while the body is
    // still unsent.
    ASSERT_EQ(answer, interim);
    net::send_some(client.get(), kKeyField.data(), kKeyField.size());
    // Reads until the peer closes, which marks the end of the answer; the bytes are appended after
    // the interim ones.
    for (std::ptrdiff_t n; (n = net::receive_some(client.get(), buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    // The final status line must follow the interim answer directly, which also rules out a second
    // "100 Continue".
    EXPECT_TRUE(answer.starts_with(interim + "HTTP/1.1 200 OK\r\n")) << answer;

    // The same head with its body attached must get the final answer first, with no interim one
    // before it.
    EXPECT_TRUE(raw_exchange(port_, head + kKeyField).bytes.starts_with("HTTP/1.1 200 OK\r\n"));
}

}  // namespace
