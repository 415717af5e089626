// Inputs the fuzzers found to break the request's structure.
#include <string>

#include <gtest/gtest.h>

#include "orvo/address.h"
#include "orvo/request_writer.h"

namespace {

struct split_case {
    std::u16string address;
    std::u16string host;
    std::u16string port;
    std::u16string target;
};

// Text after an IPv6 host's "]" once became the start of the request target,
// which then lacked its "/".
const split_case kSplits[] = {
    {u"http://[::1]A:8080/apicheck", u"[::1]A", u"8080", u"/apicheck"},
    {u"http://[::1]A/apicheck", u"[::1]A", u"", u"/apicheck"},
    {u"http://[::1]:8080/apicheck", u"[::1]", u"8080", u"/apicheck"},
    {u"http://[::1]/apicheck", u"[::1]", u"", u"/apicheck"},
};

TEST(AddressRegressionTest, TargetAlwaysStartsWithTheSlash) {
    for (const auto& c : kSplits) {
        const auto parts = orvo::detail::split_address(c.address);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.target, c.target);
        EXPECT_TRUE(orvo::detail::write_request(parts, "").starts_with("POST /"));
    }
}

}  // namespace
