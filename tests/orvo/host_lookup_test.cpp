// Which host texts are addresses themselves, and which go to the name lookup.
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "expect_failure.h"
#include "platform/host_lookup.h"
#include "platform/sockets.h"

namespace {

using orvo::detail::look_up_host;

// Any name that reaches the lookup is unknown here.
int no_such_name(const char*, const char*, const addrinfo*, addrinfo**) { return EAI_NONAME; }

std::string ipv4_of(const orvo::detail::endpoint& ep) {
    sockaddr_in sin;
    std::memcpy(&sin, &ep.address, sizeof sin);
    EXPECT_EQ(sin.sin_family, AF_INET);
    EXPECT_EQ(ntohs(sin.sin_port), 8080);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &sin.sin_addr, text, sizeof text);
    return text;
}

struct host_case {
    const char16_t* host;
    const char* address;  // nullptr: looked up by name
};

const host_case kHosts[] = {
    {u"192.168.0.1", "192.168.0.1"},
    {u"0.0.0.0", "0.0.0.0"},
    {u"255.255.255.255", "255.255.255.255"},
    // Leading zeros keep a number decimal, however many there are.
    {u"192.168.0.010", "192.168.0.10"},
    {u"192.168.0.0010", "192.168.0.10"},
    {u"000000000127.0.0.00000001", "127.0.0.1"},
    {u"0255.0.0.1", "255.0.0.1"},
    {u"localhost", "127.0.0.1"},
    {u"LocalHost", "127.0.0.1"},
    {u"256.0.0.1", nullptr},
    {u"1.2.3.0256", nullptr},
    {u"1.2.3", nullptr},
    {u"1.2.3.4.", nullptr},
    {u".1.2.3.4", nullptr},
    {u"1..2.3", nullptr},
    {u"1.2.3.4 ", nullptr},
    {u"+1.2.3.4", nullptr},
    {u"register.local", nullptr},
};

TEST(host_lookup_test, dotted_quads_are_used_directly_and_other_texts_looked_up) {
    for (const auto& c : kHosts) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.host)));
        if (c.address) {
            EXPECT_EQ(ipv4_of(look_up_host(c.host, 8080, {}, no_such_name)), c.address);
        } else {
            EXPECT_THROW_MSG(look_up_host(c.host, 8080, {}, no_such_name), orvo::socket_error,
                             "Socket Error # 11001\r\nHost not found.");
        }
    }
}

TEST(host_lookup_test, bracketed_ipv6_is_read_as_an_address) {
    const auto ep = look_up_host(u"[::1]", 8080, {}, ::getaddrinfo);
    sockaddr_in6 sin6;
    std::memcpy(&sin6, &ep.address, sizeof sin6);
    EXPECT_EQ(sin6.sin6_family, AF_INET6);
    EXPECT_EQ(ntohs(sin6.sin6_port), 8080);
    EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&sin6.sin6_addr));
}

}  // namespace
