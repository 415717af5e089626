/*
 * Checks the errno and resolver mappings to socket_error by code and message. Common connection
 * failures are compared with exact codes and texts, other errno values just for a code in the
 * Windows-sockets range and a message in the usual form. A failed name lookup goes through
 * socket_error_from_resolver, which takes the lookup result alone here.
 */
#include "socket_errors.h"

#include <netdb.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

namespace {

using orvo::detail::socket_error_from_errno;
using orvo::detail::socket_error_from_resolver;

TEST(SocketErrorsTest, MapsErrnoToWindowsSocketsCodesAndTexts) {
    struct errno_case {
        int errno_value;
        int code;
        const char* what;
    };
    const errno_case cases[] = {
        {ECONNREFUSED, 10061, "Socket Error # 10061\r\nConnection refused."},
        {ETIMEDOUT, 10060, "Socket Error # 10060\r\nConnection timed out."},
        {EHOSTUNREACH, 10065, "Socket Error # 10065\r\nNo route to host."},
        {ENETUNREACH, 10051, "Socket Error # 10051\r\nNetwork is unreachable."},
        {ECONNRESET, 10054, "Socket Error # 10054\r\nConnection reset by peer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errno_value);
        orvo::socket_error e = socket_error_from_errno(c.errno_value);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(std::string(e.what()), c.what);
    }
}

TEST(SocketErrorsTest, OtherErrnoValuesGetAWindowsSocketsCode) {
    for (int errno_value : {EPIPE, ECONNABORTED, EADDRNOTAVAIL, ENOBUFS, EACCES, EINVAL}) {
        SCOPED_TRACE(errno_value);
        orvo::socket_error e = socket_error_from_errno(errno_value);
        // The exact code isn't fixed for these values, so a code from 10000 to 11999 passes.
        EXPECT_GE(e.code(), 10000);
        EXPECT_LT(e.code(), 12000);
        std::string prefix = "Socket Error # " + std::to_string(e.code()) + "\r\n";
        std::string what = e.what();
        EXPECT_EQ(what.substr(0, prefix.size()), prefix);
        // Some text must follow the prefix; its wording is left open.
        EXPECT_GT(what.size(), prefix.size());
    }
}

TEST(SocketErrorsTest, UnknownHostIsHostNotFound) {
    orvo::socket_error e = socket_error_from_resolver(EAI_NONAME);
    EXPECT_EQ(e.code(), 11001);
    EXPECT_EQ(std::string(e.what()), "Socket Error # 11001\r\nHost not found.");
}

}  // namespace
