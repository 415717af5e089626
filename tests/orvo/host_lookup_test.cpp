// Which host texts are addresses themselves, and which go to the name lookup.
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "event.h"
#include "expect_failure.h"
#include "platform/host_lookup.h"
#include "platform/sockets.h"

namespace {

using orvo::detail::look_up_host;
using namespace std::chrono_literals;

// Any name that reaches the lookup is unknown here.
int no_such_name(const char*, const char*, const addrinfo*, addrinfo**) { return EAI_NONAME; }

// Copies the stored address out with memcpy instead of casting, which avoids reading it through an
// unrelated type. Port 8080 is fixed here, so callers must look the host up with that port. The
// checks are EXPECT_, as a failing ASSERT_ returns void and won't compile in a function that
// returns a string.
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

// Leading zeros don't make a number octal or exempt it from the range: "010" is 10, not 8, and
// "0255" is 255, while "0256" is over the limit and goes to the lookup.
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

// A lookup that answers at once and says it has. A lookup function carries
// no context; a late answer of an earlier round only makes a stop sooner.
std::atomic<bool> lookup_answered{false};

int answering_lookup(const char*, const char* service, const addrinfo* hints, addrinfo** found) {
    const int rc = ::getaddrinfo("127.0.0.1", service, hints, found);
    lookup_answered = true;
    return rc;
}

// What one round's call did, shared with its thread, which a hang leaves behind.
struct lookup_call {
    orvo::test::event ended;
    std::string failure;
};

// The answer and the stop at the same moment: the call ends either way, with
// the address or cancelled. A lost wake-up of the runtime's stop machinery
// once held such a call, and the exchange behind it, for ever on Windows.
TEST(host_lookup_test, a_stop_as_the_answer_comes_still_ends_the_call) {
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        lookup_answered = false;
        std::stop_source stop;
        const auto call = std::make_shared<lookup_call>();
        std::thread([call, token = stop.get_token()] {
            try {
                look_up_host(u"register.test", 8080, token, answering_lookup);
            } catch (const orvo::cancelled&) {
            } catch (const std::exception& e) {
                call->failure = e.what();
            }
            call->ended.set();
        }).detach();
        while (!lookup_answered) std::this_thread::yield();
        stop.request_stop();
        ASSERT_TRUE(call->ended.wait(5s))
            << "round " << round << ": still running 5 s after the stop";
        ASSERT_EQ(call->failure, "") << "round " << round;
    }
}

}  // namespace
