// A failed name lookup, told in the Windows-sockets codes on every platform:
// each platform's lookup results carry the same names.
#include <string>

#include <gtest/gtest.h>

#include "platform/socket_errors.h"
#include "platform/sockets.h"

namespace {

struct resolver_case {
    int result;
    int code;
    const char* text;
};

TEST(resolver_errors_test, maps_lookup_results) {
    const resolver_case cases[] = {
        {EAI_NONAME, 11001, "Host not found."},
        {EAI_AGAIN, 11002, "Non-authoritative response: Host not found."},
        {EAI_FAIL, 11003, "Non-recoverable error."},
        {EAI_NODATA, 11004, "Valid name, no data record of requested type."},
        {EAI_MEMORY, 10055, "No buffer space available."},
        {EAI_FAMILY, 11001, "Host not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const orvo::socket_error e = orvo::detail::socket_error_from_resolver(c.result, 0);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.message(), "Socket Error # " + std::to_string(c.code) + "\r\n" + c.text);
    }
}

}  // namespace
