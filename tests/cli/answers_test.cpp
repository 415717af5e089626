// What the program makes of each answer: exit status, standard output and
// standard error.
#include <signal.h>

#include <ostream>

#include "cli_fixture.h"

namespace orvo::test {
namespace {

struct answer_case {
    std::string name;
    std::string raw;  // the register's whole answer
    int status;
    std::string out;
};

void PrintTo(const answer_case& c, std::ostream* os) { *os << c.name; }

class answers : public cli_test, public ::testing::WithParamInterface<answer_case> {};

TEST_P(answers, give_status_and_exact_text) {
    const answer_case& c = GetParam();
    register_.answer(c.raw);
    const program_result result = run(at_register({"check-state"}));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    cli, answers,
    ::testing::Values(
        answer_case{"ok_utf8", http_answer("HTTP/1.1 200 OK", "Смена 1", "text/plain; charset=utf-8"), 0, "Смена 1"},
        answer_case{"ok_line_breaks_exact", http_answer("HTTP/1.1 200 OK", "a\r\nb\n", "text/plain"), 0, "a\r\nb\n"},
        answer_case{"ok_empty", http_answer("HTTP/1.1 200 OK", ""), 0, ""},
        answer_case{"created_is_success", http_answer("HTTP/1.1 201 Created", "x", "text/plain"), 0, "x"},
        answer_case{"no_content", "HTTP/1.1 204 No Content\r\n\r\n", 0, ""},
        answer_case{"ok_after_continue", "HTTP/1.1 100 Continue\r\n\r\n" + http_answer("HTTP/1.1 200 OK", "y", "text/plain"), 0, "y"},
        answer_case{"refused_with_code", http_answer("HTTP/1.1 400 Bad Request", "-1"), 1, "Неверный web-api ключ, настроить новый ключ на ККМ"},
        answer_case{"refused_with_range_code", http_answer("HTTP/1.1 400 Bad Request", "-150"), 1, "ККМ заблокирован ОФД, см документацию ОФД (-100)"},
        answer_case{"refused_with_unknown_code", http_answer("HTTP/1.1 400 Bad Request", "-17"), 1, ""},
        answer_case{"not_found", http_answer("HTTP/1.1 404 Not Found", "gone"), 1, "HTTP/1.1 404 Not Found"},
        answer_case{"redirect_is_refusal", http_answer("HTTP/1.1 302 Found", ""), 1, "HTTP/1.1 302 Found"},
        answer_case{"status_without_number", http_answer("HTTP/1.1 abc Odd", ""), 1, "HTTP/1.1 abc Odd"}),
    by_name{});

struct failure_case {
    std::string name;
    std::string raw;  // empty: no register listens
    std::string err;
};

void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

class failures : public cli_test, public ::testing::WithParamInterface<failure_case> {};

TEST_P(failures, give_status_2_and_the_message) {
    const failure_case& c = GetParam();
    std::vector<std::string> args = at_register({"check-state"});
    if (c.raw.empty()) args[3] = std::to_string(closed_port());
    else register_.answer(c.raw);
    const program_result result = run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    cli, failures,
    ::testing::Values(
        failure_case{"connection_refused", "", "orvo: Socket Error # 10061\nConnection refused.\n"},
        failure_case{"refusal_body_no_number", http_answer("HTTP/1.1 400 Bad Request", "abc"), "orvo: 'abc' is not a valid integer value\n"},
        failure_case{"refusal_body_with_line_break", http_answer("HTTP/1.1 400 Bad Request", "-7\r\n"), "orvo: '-7\n' is not a valid integer value\n"},
        failure_case{"closed_before_status_line", "HTTP/1.1 2", "orvo: Connection Closed Gracefully.\n"}),
    by_name{});

// On a terminal the prompt must start a line of its own; a pipe gets the text exactly.
struct terminal_case {
    std::string name;
    std::string body;
    std::string shown;
};

void PrintTo(const terminal_case& c, std::ostream* os) { *os << c.name; }

class on_a_terminal : public cli_test, public ::testing::WithParamInterface<terminal_case> {};

TEST_P(on_a_terminal, a_final_lf_only_when_missing) {
    const terminal_case& c = GetParam();
    register_.answer(http_answer("HTTP/1.1 200 OK", c.body, "text/plain; charset=utf-8"));
    program_result result = program(at_register({"check-state"}), {}, true).finish();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    cli, on_a_terminal,
    ::testing::Values(terminal_case{"text", "abc", "abc\n"},
                      terminal_case{"ends_with_lf", "abc\n", "abc\n"},
                      terminal_case{"ends_with_crlf", "abc\r\n", "abc\r\n"},
                      terminal_case{"ends_with_cr", "abc\r", "abc\r"},
                      terminal_case{"empty", "", "\n"}),
    by_name{});

TEST_F(cli_test, ctrl_c_cancels_the_request_in_flight) {
    register_.script({action::read_request(), action::hold()});
    program running(at_register({"--verbose", "check-state"}), {});
    running.wait_for_error_text("> key=***\n");  // connected, the request on its way
    running.send_signal(SIGINT);
    const program_result result = running.finish();
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace orvo::test
