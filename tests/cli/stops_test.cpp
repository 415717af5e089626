// How a request is stopped: --max-time and --connect-timeout, each naming
// itself; Ctrl-C; and the warning for a sale that may have gone through.
#include <chrono>
#include <memory>
#include <ostream>

#include "cli_fixture.h"
#include "closed_port.h"
#include "full_listener.h"
#include "wine.h"

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

// An answer of 40 bytes.
const std::string kAnswer = http_answer("HTTP/1.1 200 OK", "ok", "text/plain");

enum class peer {
    dripping,    // each byte of the answer 25 ms after the last: a second in all
    full_queue,  // connect never completes
};

struct limit_case {
    std::string name;
    std::vector<std::string> limits;
    peer against;
    std::string err;  // empty: the answer comes, status 0
};

void PrintTo(const limit_case& c, std::ostream* os) { *os << c.name; }

class limits : public cli_test, public ::testing::WithParamInterface<limit_case> {};

TEST_P(limits, stop_the_exchange_with_a_message_naming_the_time) {
    const limit_case& c = GetParam();
    std::unique_ptr<full_listener> full;
    std::string at = port();
    if (c.against == peer::full_queue) {
        full = std::make_unique<full_listener>();
        const std::u16string digits = full->port_text();
        at.assign(digits.begin(), digits.end());
    } else {
        register_.script({action::read_request(), action::drip(kAnswer, 25ms), action::close()});
    }
    std::vector<std::string> args{"--host", "127.0.0.1", "--port", at};
    args.insert(args.end(), c.limits.begin(), c.limits.end());
    args.push_back("check-state");
    const program_result result = run(args);
    if (c.err.empty()) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "ok");
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "orvo: 127.0.0.1:" + at + ": " + c.err + "\n");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, limits,
    ::testing::Values(
        // Each byte comes well within the limit; the whole answer does not.
        limit_case{"max_time_bounds_a_dripping_answer", {"--max-time", "0.5"}, peer::dripping, "no whole answer within 0.5 s (--max-time)"},
        limit_case{"max_time_above_the_whole_answer", {"--max-time", "5"}, peer::dripping, ""},
        limit_case{"max_time_bounds_the_connect", {"--max-time", "0.3"}, peer::full_queue, "no whole answer within 0.3 s (--max-time)"},
        limit_case{"connect_timeout_bounds_the_connect", {"--connect-timeout", "0.3"}, peer::full_queue, "not connected within 0.3 s (--connect-timeout)"},
        // Connected at once, the answer takes a second: no longer the connect limit's business.
        limit_case{"connect_timeout_ends_once_connected", {"--connect-timeout", "0.3"}, peer::dripping, ""},
        limit_case{"the_nearer_limit_tells", {"--max-time", "5", "--connect-timeout", "0.30"}, peer::full_queue, "not connected within 0.30 s (--connect-timeout)"},
        limit_case{"the_nearer_limit_tells_max_time", {"--connect-timeout", "5", "--max-time", "0.3"}, peer::full_queue, "no whole answer within 0.3 s (--max-time)"},
        // Greater than 0 is all a limit needs: a nanosecond, or less, still counts.
        limit_case{"a_nanosecond", {"--connect-timeout", "0.000000001"}, peer::full_queue, "not connected within 0.000000001 s (--connect-timeout)"},
        limit_case{"less_than_a_nanosecond", {"--max-time", ".0000000001"}, peer::full_queue, "no whole answer within .0000000001 s (--max-time)"},
        limit_case{"huge", {"--max-time", "99999999999999999999", "--connect-timeout", "1."}, peer::dripping, ""}),
    by_name{});
// clang-format on

struct interrupt_case {
    std::string name;
    std::vector<std::string> limits;
};

void PrintTo(const interrupt_case& c, std::ostream* os) { *os << c.name; }

class ctrl_c : public cli_test, public ::testing::WithParamInterface<interrupt_case> {};

TEST_P(ctrl_c, cancels_the_request_in_flight) {
    register_.script({action::read_request(), action::hold()});
    std::vector<std::string> args = GetParam().limits;
    args.insert(args.end(), {"--verbose", "check-state"});
    program running(at_register(args), {});
    running.wait_for_error_text("> key=***\n");  // connected, the request on its way
    running.interrupt();
    const program_result result = running.finish();
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_EQ(result.out, "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, ctrl_c,
    ::testing::Values(interrupt_case{"without_limits", {}},
                      interrupt_case{"within_limits", {"--max-time", "100", "--connect-timeout", "100"}}),
    by_name{});
// clang-format on

// Before the request, Ctrl-C ends the program at once, as it ends any
// program: here while it reads the print text from standard input.
TEST_F(cli_test, ctrl_c_while_reading_standard_input) {
    program running(at_register({"sale", "--sale", "1", "--cash", "2", "--print-file", "-"}), {});
    running.write_input(std::string(1 << 20, 'x'));  // more than a pipe holds: the program reads
    running.interrupt();
    const program_result result = running.finish();
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(register_.requests().empty());
}

// A sale stopped once its request went out may have been registered.
enum class stop_by { ctrl_c, max_time, connect_timeout };

struct sale_stop_case {
    std::string name;
    std::vector<std::string> command;
    stop_by how;
    bool connects;  // else the listen queue is full
    int status;
    bool warned;
};

void PrintTo(const sale_stop_case& c, std::ostream* os) { *os << c.name; }

class stopped : public cli_test, public ::testing::WithParamInterface<sale_stop_case> {};

const std::string kWarning =
    "orvo: The sale's request went out, but no whole answer came back: the register may have "
    "registered it. Check the shift's sales before sending it again.\n";

TEST_P(stopped, warn_of_a_sale_that_went_out) {
    const sale_stop_case& c = GetParam();
    std::unique_ptr<full_listener> full;
    std::string at = port();
    if (c.connects) {
        register_.script({action::read_request(), action::hold()});
    } else {
        full = std::make_unique<full_listener>();
        const std::u16string digits = full->port_text();
        at.assign(digits.begin(), digits.end());
    }
    std::vector<std::string> args{"--host", "127.0.0.1", "--port", at};
    if (c.how == stop_by::max_time) args.insert(args.end(), {"--max-time", "1"});
    if (c.how == stop_by::connect_timeout) args.insert(args.end(), {"--connect-timeout", "0.3"});
    args.insert(args.end(), c.command.begin(), c.command.end());
    program running(args, {});
    if (c.how == stop_by::ctrl_c) {
        ASSERT_TRUE(register_.wait_for_requests(1, 10s));  // the whole request went out
        running.interrupt();
    }
    const program_result result = running.finish();
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    std::string err;
    if (c.how == stop_by::max_time)
        err = "orvo: 127.0.0.1:" + at + ": no whole answer within 1 s (--max-time)\n";
    if (c.how == stop_by::connect_timeout)
        err = "orvo: 127.0.0.1:" + at + ": not connected within 0.3 s (--connect-timeout)\n";
    EXPECT_EQ(result.err, err + (c.warned ? kWarning : ""));
}

const std::vector<std::string> kSaleCommand{"sale", "--sale", "1", "--cash", "2"};
const std::vector<std::string> kReading{"sales", "5"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, stopped,
    ::testing::Values(sale_stop_case{"sale_by_ctrl_c", kSaleCommand, stop_by::ctrl_c, true, 130, true},
                      sale_stop_case{"sale_by_max_time", kSaleCommand, stop_by::max_time, true, 2, true},
                      sale_stop_case{"sale_by_max_time_while_connecting", kSaleCommand, stop_by::max_time, false, 2, false},
                      sale_stop_case{"sale_by_connect_timeout", kSaleCommand, stop_by::connect_timeout, false, 2, false},
                      sale_stop_case{"reading_by_ctrl_c", kReading, stop_by::ctrl_c, true, 130, false},
                      sale_stop_case{"reading_by_max_time", kReading, stop_by::max_time, true, 2, false}),
    by_name{});
// clang-format on

// A sale that fails once its request went out may have been registered all
// the same, whatever ended it: the failure's line, then the warning. A whole
// refusal, a read, or a failure before anything went out give no warning.
struct uncertain_case {
    std::string name;
    std::vector<std::string> command;
    std::vector<action> script;  // empty: nobody listens
    std::string failure;         // after "orvo: 127.0.0.1:PORT: "
    bool warned;
};

void PrintTo(const uncertain_case& c, std::ostream* os) { *os << c.name; }

const std::string kCut = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf";
const std::string kClosed = "Connection Closed Gracefully.";
const std::string kReset = "Socket Error # 10054: Connection reset by peer.";

// Wine reads a reset as an orderly close; either way the request went out.
std::string failure_as_seen(const std::string& failure) {
    return failure == kReset && under_wine() ? kClosed : failure;
}

class uncertain : public cli_test, public ::testing::WithParamInterface<uncertain_case> {};

TEST_P(uncertain, a_sale_that_went_out_is_flagged) {
    const uncertain_case& c = GetParam();
    std::string at = port();
    if (c.script.empty())
        at = std::to_string(closed_port());
    else
        register_.script(c.script);
    std::vector<std::string> args{"--host", "127.0.0.1", "--port", at};
    args.insert(args.end(), c.command.begin(), c.command.end());
    const program_result result = run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "orvo: 127.0.0.1:" + at + ": " + failure_as_seen(c.failure) + "\n" +
                              (c.warned ? kWarning : ""));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, uncertain,
    ::testing::Values(uncertain_case{"sale_reset", kSaleCommand, {action::read_request(), action::reset()}, kReset, true},
                      uncertain_case{"sale_closed_before_the_answer", kSaleCommand, {action::read_request(), action::close()}, kClosed, true},
                      uncertain_case{"sale_closed_in_the_head", kSaleCommand, {action::read_request(), action::send("HTTP/1.1 200"), action::close()}, kClosed, true},
                      uncertain_case{"sale_answer_cut_short", kSaleCommand, {action::read_request(), action::send(kCut), action::close()}, kClosed, true},
                      uncertain_case{"sale_refused_whole_but_no_number", kSaleCommand, {action::read_request(), action::send(http_answer("HTTP/1.1 400 Bad Request", "x")), action::close()}, "'x' is not a valid integer value", false},
                      uncertain_case{"sale_not_connected", kSaleCommand, {}, "Socket Error # 10061: Connection refused.", false},
                      uncertain_case{"read_reset", kReading, {action::read_request(), action::reset()}, kReset, false},
                      uncertain_case{"read_answer_cut_short", kReading, {action::read_request(), action::send(kCut), action::close()}, kClosed, false}),
    by_name{});
// clang-format on

}  // namespace
}  // namespace orvo::test
