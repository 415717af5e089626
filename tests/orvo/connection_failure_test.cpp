/*
 * Runs calls against a scripted register on the loopback address, or against a closed port, and
 * checks how each ends: with which exception and text, or with which answer. The fixture gives
 * each test its own fake_register; a test loads a script of actions first and then makes the call,
 * whose address is built from the fake's port. Transport behaviour is driven through
 * orvo::detail::exchange with a shortened idle timeout, while the host and port checks go through
 * orvo::check_state.
 */
#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "closed_port.h"
#include "expect_failure.h"
#include "fake_register.h"
#include "http/answer_reader.h"
#include "operations/exchange.h"

namespace {

using namespace std::chrono_literals;
using orvo::test::action;
using orvo::test::closed_port;
using orvo::test::fake_register;
using orvo::test::http_answer;

// Must stay well above the 10 ms between dripped bytes, yet below the time a whole dripped answer
// takes. The slow answer below has 23 bytes, so it needs about 230 ms against this 200 ms wait; a
// shorter text or a longer wait would let that test pass without proving anything.
constexpr auto kShortWait = 200ms;

orvo::detail::exchange_options short_wait() {
    orvo::detail::exchange_options options;
    options.idle_timeout = kShortWait;
    return options;
}

std::u16string as_text(std::uint16_t port) {
    std::string digits = std::to_string(port);
    return std::u16string(digits.begin(), digits.end());
}

class connection_failure_test : public testing::Test {
protected:
    std::u16string address() const {
        return u"http://127.0.0.1:" + fake.port_text() + u"/apicheck";
    }
    std::u16string exchange() const {
        return orvo::detail::exchange(address(), {u"key="}, short_wait());
    }

    fake_register fake;
};

TEST(connection_refused_test, closed_port_is_refused) {
    EXPECT_THROW_MSG(orvo::check_state(u"127.0.0.1", as_text(closed_port()), u""),
                     orvo::socket_error, "Socket Error # 10061\r\nConnection refused.");
}

TEST_F(connection_failure_test, slow_register_is_not_a_timeout) {
    // Each byte comes well within the wait, the whole answer does not.
    fake.script({action::read_request(), action::drip("HTTP/1.0 200 OK\r\n\r\nslow", 10ms),
                 action::close()});
    // The answer states no length, so its body ends only when the script closes the connection.
    EXPECT_EQ(exchange(), u"slow");
}

TEST_F(connection_failure_test, reset_while_sending_is_a_socket_error_not_a_signal) {
    fake.script({action::reset()});
    // 4 << 20 makes 4,194,304 characters, so that sending is still under way when the reset
    // arrives. On POSIX, writing to such a connection raises SIGPIPE unless that is suppressed,
    // and the signal would end the whole test program instead of failing one test.
    std::vector<std::u16string> fields{u"print=" + std::u16string(4 << 20, u'a'), u"key="};
    EXPECT_THROW(orvo::detail::exchange(address(), fields, short_wait()), orvo::socket_error);
}

TEST_F(connection_failure_test, complete_answer_ends_without_waiting_for_close) {
    struct complete_case {
        std::string raw;
        std::u16string text;
    };
    // The chunked case ends at its zero-length chunk, and 204 and 304 have no body by definition
    // of their status. The 304 case also shows that a status other than success yields the status
    // line as the text.
    const complete_case cases[] = {
        {http_answer("HTTP/1.1 200 OK", "done"), u"done"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\ndone\r\n0\r\n\r\n", u"done"},
        {"HTTP/1.1 204 No Content\r\n\r\n", u""},
        {"HTTP/1.1 304 Not Modified\r\n\r\n", u"HTTP/1.1 304 Not Modified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // The connection is held open after the answer, so a client that waited for the close
        // would run into the idle timeout instead of returning.
        fake.script({action::read_request(), action::send(c.raw), action::hold()});
        EXPECT_EQ(exchange(), c.text);
    }
}

TEST_F(connection_failure_test, empty_host_or_zero_port_fail_before_connecting) {
    EXPECT_THROW_MSG(orvo::check_state(u"", fake.port_text(), u""), orvo::address_error,
                     "A Host is required");
    EXPECT_THROW_MSG(orvo::check_state(u"127.0.0.1", u"0", u""), orvo::address_error,
                     "A Port is required");
}

TEST_F(connection_failure_test, control_character_in_host_or_port_sends_nothing) {
    EXPECT_THROW_MSG(orvo::check_state(u"127.0.0.1", fake.port_text() + u"\r\nX-Injected: 1", u""),
                     orvo::address_error, "Invalid character in host or port");
    EXPECT_THROW_MSG(orvo::check_state(u"127.0.0.1\n", fake.port_text(), u""), orvo::address_error,
                     "Invalid character in host or port");
    // Connections are served in turn, so this one's request shows any earlier one too.
    orvo::check_state(u"127.0.0.1", fake.port_text(), u"after");
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_NE(fake.last_request().find("key=after"), std::string::npos);
}

}  // namespace
