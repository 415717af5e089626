// The typed host and port the window and orvo take, at the port's bounds.
#include <string>

#include <gtest/gtest.h>

#include <orvo/typed_address.h>

namespace {

// Leading zeros are allowed, signs, blanks and a hexadecimal prefix are not. The twenty nines must
// be refused rather than wrap round to a number in range, and full-width digits do not count as
// decimal digits.
TEST(typed_address_test, a_port_is_1_to_65535_in_decimal_digits) {
    const struct {
        const char16_t* port;
        bool taken;
    } cases[] = {
        {u"1", true},    {u"65535", true},  {u"8080", true},    {u"08080", true},
        {u"0", false},   {u"65536", false}, {u"105675", false}, {u"99999999999999999999", false},
        {u"", false},    {u"abc", false},   {u" 80", false},    {u"80 ", false},
        {u"+80", false}, {u"-1", false},    {u"0x50", false},   {u"８０", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.port).size());
        EXPECT_EQ(orvo::is_port_number(c.port), c.taken);
    }
}

// A single colon marks a port, as in "host:80", but the colons of a bare "::1" do not. Inside
// brackets they are ignored, so "[::1]" has no port. Text that is already bracketed stays as it
// is.
TEST(typed_address_test, a_host_with_a_port_is_told_and_a_bare_ipv6_address_bracketed) {
    EXPECT_TRUE(orvo::holds_port(u"10.0.0.1:8080"));
    EXPECT_TRUE(orvo::holds_port(u"host:80"));
    EXPECT_TRUE(orvo::holds_port(u"[::1]:8080"));
    EXPECT_FALSE(orvo::holds_port(u"::1"));
    EXPECT_FALSE(orvo::holds_port(u"[::1]"));
    EXPECT_FALSE(orvo::holds_port(u"host"));
    EXPECT_EQ(orvo::bracketed(u"::1"), u"[::1]");
    EXPECT_EQ(orvo::bracketed(u"fe80::1%eth0"), u"[fe80::1%eth0]");
    EXPECT_EQ(orvo::bracketed(u"[::1]"), u"[::1]");
    EXPECT_EQ(orvo::bracketed(u"127.0.0.1"), u"127.0.0.1");
    EXPECT_EQ(orvo::bracketed(u"host:80"), u"host:80");
}

}  // namespace
