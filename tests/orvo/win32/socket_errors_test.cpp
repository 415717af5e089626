// Windows: the system's socket codes are the codes users know; the texts
// come from the same table as on every platform.
#include "platform/socket_errors.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include <gtest/gtest.h>

namespace {

using orvo::detail::socket_error_from_resolver;
using orvo::detail::socket_error_from_system;

struct code_case {
    int given;
    int code;
    const char* text;
};

// Builds the whole message, with the number on the first line and the text on the second, so the
// comparison covers the line break too.
std::string message(int code, const char* text) {
    return "Socket Error # " + std::to_string(code) + "\r\n" + text;
}

// The last row is the exception to keeping the number: WSA_NOT_ENOUGH_MEMORY is 8 on Windows and
// is reported as 10055, the code for missing buffer space.
TEST(socket_errors_test, windows_sockets_codes_keep_their_number_with_their_text) {
    const code_case cases[] = {
        {WSAECONNREFUSED, 10061, "Connection refused."},
        {WSAETIMEDOUT, 10060, "Connection timed out."},
        {WSAECONNRESET, 10054, "Connection reset by peer."},
        {WSAEHOSTUNREACH, 10065, "No route to host."},
        {WSAENETUNREACH, 10051, "Network is unreachable."},
        {WSA_NOT_ENOUGH_MEMORY, 10055, "No buffer space available."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const orvo::socket_error e = socket_error_from_system(c.given);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.message(), message(c.code, c.text));
    }
}

// The system's wording may vary with its language, so the test fixes just the first line and the
// closing period.
TEST(socket_errors_test, a_code_without_a_text_here_takes_the_systems_text) {
    const orvo::socket_error e = socket_error_from_system(ERROR_ACCESS_DENIED);
    EXPECT_EQ(e.code(), ERROR_ACCESS_DENIED);
    const std::string start = "Socket Error # 5\r\n";
    // Asks for at least two characters after the first line, so a lone period does not pass as a
    // text.
    ASSERT_GT(e.message().size(), start.size() + 1);
    EXPECT_EQ(e.message().substr(0, start.size()), start);
    EXPECT_EQ(e.message().back(), '.');
}

}  // namespace
