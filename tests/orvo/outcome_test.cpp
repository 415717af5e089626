// Every failure tells whether the register may have acted on the request:
// once any byte of it went out, unless a whole answer came back that refused
// it. A sale that failed so may have been registered.
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "closed_port.h"
#include "fake_register.h"

namespace {

using orvo::test::action;
using orvo::test::fake_register;
using orvo::test::http_answer;

struct outcome_case {
    const char* name;
    std::vector<action> script;  // empty: nobody listens
    bool request_went_out;
};

void PrintTo(const outcome_case& c, std::ostream* os) { *os << c.name; }

const std::string kCut = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf";

// clang-format off
const outcome_case kOutcomes[] = {
    {"not_connected", {}, false},
    {"reset_before_the_answer", {action::read_request(), action::reset()}, true},
    {"closed_before_the_answer", {action::read_request(), action::close()}, true},
    {"closed_within_the_status_line", {action::read_request(), action::send("HTTP/1.1 20"), action::close()}, true},
    {"answer_cut_short", {action::read_request(), action::send(kCut), action::close()}, true},
    {"chunked_answer_cut_short", {action::read_request(), action::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"), action::close()}, true},
    {"closed_after_the_first_byte", {action::read_part(1), action::close()}, true},
    {"broken_head", {action::read_request(), action::send("HTTP/1.1 200 OK\r\n" + std::string(16385, 'x') + "\r\n\r\n"), action::close()}, true},
    // A whole refusal: the register answered, and did not act.
    {"whole_refusal_that_is_no_number", {action::read_request(), action::send(http_answer("HTTP/1.1 400 Bad Request", "abc")), action::close()}, false},
};
// clang-format on

class outcome_test : public testing::TestWithParam<outcome_case> {};

TEST_P(outcome_test, a_failure_tells_whether_the_request_went_out) {
    const outcome_case& c = GetParam();
    fake_register fake;
    std::u16string port = fake.port_text();
    if (c.script.empty()) {
        const std::string closed = std::to_string(orvo::test::closed_port());
        port.assign(closed.begin(), closed.end());
    } else {
        fake.script(c.script);
    }
    std::optional<bool> went_out;
    try {
        orvo::sale(u"127.0.0.1", port, u"1", u"2", u"", u"", 32);
    } catch (const orvo::error& failure) {
        went_out = failure.request_went_out();
    }
    ASSERT_TRUE(went_out.has_value()) << "the call did not fail";
    EXPECT_EQ(*went_out, c.request_went_out);
}

INSTANTIATE_TEST_SUITE_P(outcomes, outcome_test, testing::ValuesIn(kOutcomes),
                         [](const auto& outcome_info) {
                             return std::string(outcome_info.param.name);
                         });

// Connected, but stopped before the first byte: the register has nothing of
// the request, so the sale did not happen.
TEST(outcome_test, a_stop_after_connecting_before_the_first_byte_sent_nothing) {
    fake_register fake;
    fake.script({action::read_request(), action::hold()});
    std::stop_source stop;
    orvo::observer watch;
    bool connected = false;
    watch.request_sent = [&](std::string_view) {
        connected = true;
        stop.request_stop();
    };
    try {
        orvo::sale(u"127.0.0.1", fake.port_text(), u"1", u"2", u"", u"", 32, stop.get_token(),
                   watch);
        FAIL() << "the call was not stopped";
    } catch (const orvo::cancelled& failure) {
        EXPECT_TRUE(connected);
        EXPECT_FALSE(failure.request_went_out());
    }
    // The connection may be noted as it closes, with no byte of the request.
    for (const std::string& request : fake.requests()) EXPECT_EQ(request, "");
}

// A stop once the whole request went out, before any answer.
TEST(outcome_test, a_stop_after_the_request_went_out_says_so) {
    fake_register fake;
    fake.script({action::read_request(), action::hold()});
    std::stop_source stop;
    std::jthread stopper([&] {
        if (fake.wait_for_requests(1, std::chrono::seconds(10))) stop.request_stop();
    });
    try {
        orvo::sale(u"127.0.0.1", fake.port_text(), u"1", u"2", u"", u"", 32, stop.get_token());
        FAIL() << "the call was not stopped";
    } catch (const orvo::cancelled& failure) {
        EXPECT_TRUE(failure.request_went_out());
    }
}

}  // namespace
