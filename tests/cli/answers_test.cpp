// What the program makes of each answer: exit status, standard output and
// standard error.
#include <ostream>

#include "cli_fixture.h"

namespace orvo::test {
namespace {

// One row of the table below. The test compares status, out and err for equality, so a row pins
// both outputs in full, not a part of them.
struct answer_case {
    std::string name;
    std::string raw;  // the register's whole answer
    int status;
    std::string out;
    // A row that leaves this out still checks it: the program must then write nothing to standard
    // error.
    std::string err = "";
};

void PrintTo(const answer_case& c, std::ostream* os) { *os << c.name; }

class answers : public cli_test, public ::testing::WithParamInterface<answer_case> {};

// Repeats a string of several bytes, which std::string's count constructor cannot do: times("ж",
// 3) is three characters in six bytes.
std::string times(const std::string& s, std::size_t n) {
    std::string r;
    for (std::size_t i = 0; i < n; ++i) r += s;
    return r;
}

// The text comes in pieces of 64 Ki code units: a character of two of them
// on the edge must arrive whole.
const std::string kPairOnTheEdge = std::string(65535, 'a') + "😀" + std::string(70000, 'b') + "😀";

TEST_P(answers, give_status_and_exact_text) {
    const answer_case& c = GetParam();
    register_.answer(c.raw);
    const program_result result = run(at_register({"check-state"}));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, answers,
    ::testing::Values(
        answer_case{"ok_utf8", http_answer("HTTP/1.1 200 OK", "Смена 1", "text/plain; charset=utf-8"), 0, "Смена 1"},
        answer_case{"ok_line_breaks_exact", http_answer("HTTP/1.1 200 OK", "a\r\nb\n", "text/plain"), 0, "a\r\nb\n"},
        answer_case{"ok_empty", http_answer("HTTP/1.1 200 OK", ""), 0, ""},
        answer_case{"created_is_success", http_answer("HTTP/1.1 201 Created", "x", "text/plain"), 0, "x"},
        answer_case{"no_content", "HTTP/1.1 204 No Content\r\n\r\n", 0, ""},
        answer_case{"ok_after_continue", "HTTP/1.1 100 Continue\r\n\r\n" + http_answer("HTTP/1.1 200 OK", "y", "text/plain"), 0, "y"},
        answer_case{"long_utf8_pair_on_a_piece_edge", http_answer("HTTP/1.1 200 OK", kPairOnTheEdge, "text/plain; charset=utf-8"), 0, kPairOnTheEdge},
        answer_case{"long_windows_1251", http_answer("HTTP/1.1 200 OK", times("\xcf\xf0\xe8 ", 100'000), "text/plain; charset=windows-1251"), 0, times("При ", 100'000)},
        answer_case{"long_without_charset", http_answer("HTTP/1.1 200 OK", times("\xe9", 200'000), "text/plain"), 0, times("é", 200'000)},
        // The edges of success.
        answer_case{"status_199_is_refusal", http_answer("HTTP/1.1 199 Odd", "z", "text/plain"), 1, "HTTP/1.1 199 Odd", "orvo: refused: HTTP/1.1 199 Odd\n"},
        answer_case{"status_200_is_success", http_answer("HTTP/1.1 200 Fine", "z", "text/plain"), 0, "z"},
        answer_case{"status_299_is_success", http_answer("HTTP/1.1 299 Odd", "z", "text/plain"), 0, "z"},
        answer_case{"status_300_is_refusal", http_answer("HTTP/1.1 300 Multiple Choices", "z", "text/plain"), 1, "HTTP/1.1 300 Multiple Choices", "orvo: refused: HTTP/1.1 300 Multiple Choices\n"},
        answer_case{"refused_with_code", http_answer("HTTP/1.1 400 Bad Request", "-1"), 1, "Неверный web-api ключ, настроить новый ключ на ККМ", "orvo: refused with code -1\n"},
        answer_case{"refused_with_range_code", http_answer("HTTP/1.1 400 Bad Request", "-150"), 1, "ККМ заблокирован ОФД, см документацию ОФД (-100)", "orvo: refused with code -150\n"},
        answer_case{"refused_with_unknown_code", http_answer("HTTP/1.1 400 Bad Request", "-17"), 1, "", "orvo: refused with code -17\n"},
        answer_case{"refused_with_code_as_written", http_answer("HTTP/1.1 400 Odd", "  -007"), 1, "", "orvo: refused with code   -007\n"},
        answer_case{"not_found", http_answer("HTTP/1.1 404 Not Found", "gone"), 1, "HTTP/1.1 404 Not Found", "orvo: refused: HTTP/1.1 404 Not Found\n"},
        answer_case{"redirect_is_refusal", http_answer("HTTP/1.1 302 Found", ""), 1, "HTTP/1.1 302 Found", "orvo: refused: HTTP/1.1 302 Found\n"},
        answer_case{"status_without_number", http_answer("HTTP/1.1 abc Odd", ""), 1, "HTTP/1.1 abc Odd", "orvo: refused: HTTP/1.1 abc Odd\n"}),
    by_name{});
// clang-format on

struct failure_case {
    std::string name;
    std::string raw;  // empty: no register listens
    std::string err;  // after "orvo: " and the address
};

void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

class failures : public cli_test, public ::testing::WithParamInterface<failure_case> {};

TEST_P(failures, give_status_2_and_name_the_address) {
    const failure_case& c = GetParam();
    std::vector<std::string> args = at_register({"check-state"});
    if (c.raw.empty())
        args[3] = std::to_string(closed_port());
    else
        register_.answer(c.raw);
    const program_result result = run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "orvo: 127.0.0.1:" + args[3] + ": " + c.err);
}

// The charset makes ж, two bytes of UTF-8, one character of the message. The row
// long_without_charset expects a character for each byte of a body that names no charset.
std::string refusal_with_body(const std::string& body) {
    return http_answer("HTTP/1.1 400 Bad Request", body, "text/plain; charset=utf-8");
}

std::string not_a_number(const std::string& body) {
    return "'" + body + "' is not a valid integer value";
}

// The message quoting a body is cut when over 2,000 characters: the first
// and the last 1,000 stay. 31 characters of it are not the body.
const std::string kBody1969(1969, '7');
// 1 + 1,968 + 1 characters make a message of 2,001. The first 1,000 are the quote, a and 998
// sevens; the last 1,000 are 969 sevens, z and the 30 characters from the closing quote on. One
// seven is lost, and the a and z show that the ends stay.
const std::string kBody1970 = "a" + std::string(1968, '7') + "z";
// Its message is 2,000 characters but 3,969 bytes, so a limit counted in bytes would cut it.
const std::string kCyrillic1969 = times("ж", 1969);
const std::string kCyrillic1970 = times("ж", 1970);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, failures,
    ::testing::Values(
        failure_case{"connection_refused", "", "Socket Error # 10061: Connection refused.\n"},
        failure_case{"refusal_body_no_number", http_answer("HTTP/1.1 400 Bad Request", "abc"), "'abc' is not a valid integer value\n"},
        failure_case{"refusal_body_with_line_break", http_answer("HTTP/1.1 400 Bad Request", "-7\r\n"), "'-7\n' is not a valid integer value\n"},
        failure_case{"closed_before_status_line", "HTTP/1.1 2", "Connection Closed Gracefully.\n"},
        // A body cut short is no answer, whatever its framing.
        failure_case{"body_short_of_its_content_length", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789", "Connection Closed Gracefully.\n"},
        failure_case{"chunked_body_cut_short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n0123456789", "Connection Closed Gracefully.\n"},
        failure_case{"message_of_2000_characters_whole", refusal_with_body(kBody1969), not_a_number(kBody1969) + "\n"},
        failure_case{"message_of_2001_characters_cut", refusal_with_body(kBody1970), "'a" + std::string(998, '7') + "…" + std::string(969, '7') + "z' is not a valid integer value\n"},
        failure_case{"message_counted_in_characters", refusal_with_body(kCyrillic1969), not_a_number(kCyrillic1969) + "\n"},
        failure_case{"message_cut_between_characters", refusal_with_body(kCyrillic1970), "'" + times("ж", 999) + "…" + times("ж", 970) + "' is not a valid integer value\n"}),
    by_name{});
// clang-format on

TEST_F(cli_test, verbose_shows_a_long_failure_whole) {
    const std::string body(100'000, '7');
    register_.answer(refusal_with_body(body + "x"));
    const program_result result = run(at_register({"-v", "check-state"}));
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(
        result.err.ends_with("orvo: 127.0.0.1:" + port() + ": " + not_a_number(body + "x") + "\n"))
        << result.err.substr(result.err.size() - std::min<std::size_t>(result.err.size(), 200));
}

// On a terminal the prompt must start a line of its own, and the register's
// control characters show instead of driving it; a pipe gets the text exactly.
struct terminal_case {
    std::string name;
    std::string body;
    std::string shown;
};

void PrintTo(const terminal_case& c, std::ostream* os) { *os << c.name; }

class on_a_terminal : public cli_test, public ::testing::WithParamInterface<terminal_case> {};

TEST_P(on_a_terminal, the_text_ends_a_line_and_shows_its_controls) {
    if (const char* why = unavailable(sink::terminal)) GTEST_SKIP() << why;
    const terminal_case& c = GetParam();
    register_.answer(http_answer("HTTP/1.1 200 OK", c.body, "text/plain; charset=utf-8"));
    // run() would give a pipe, and a pipe gets the text as it is. Only standard output is a
    // terminal here; standard error keeps its default pipe.
    program_result result = program(at_register({"check-state"}), {}, {sink::terminal}).finish();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.shown);
}

TEST_P(on_a_terminal, a_pipe_gets_the_exact_bytes) {
    const terminal_case& c = GetParam();
    register_.answer(http_answer("HTTP/1.1 200 OK", c.body, "text/plain; charset=utf-8"));
    const program_result result = run(at_register({"check-state"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.body);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, on_a_terminal,
    ::testing::Values(terminal_case{"text", "abc", "abc\n"},
                      terminal_case{"ends_with_lf", "abc\n", "abc\n"},
                      terminal_case{"ends_with_crlf", "abc\r\n", "abc\r\n"},
                      terminal_case{"ends_with_cr", "abc\r", "abc\r"},
                      terminal_case{"empty", "", "\n"},
                      terminal_case{"tab_lf_cr_stay", "a\tb\r\nc\rd\n", "a\tb\r\nc\rd\n"},
                      terminal_case{"escape_sequence", "a\x1b[2Jb", "a\\x1b[2Jb\n"},
                      terminal_case{"title_and_bell", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07\n"},
                      terminal_case{"nul_backspace_del", std::string("a\0b\x08\x7f", 5), "a\\x00b\\x08\\x7f\n"},
                      terminal_case{"c1_control", "\xc2\x9b" "2J \xc2\x9f\xc2\xa0", "\\u009b2J \\u009f\xc2\xa0\n"},
                      terminal_case{"first_and_last_c0", std::string("\x01\x1f\x20", 3), "\\x01\\x1f \n"},
                      terminal_case{"long_text", kPairOnTheEdge, kPairOnTheEdge + "\n"},
                      terminal_case{"long_text_ends_with_lf", kPairOnTheEdge + "\n", kPairOnTheEdge + "\n"},
                      terminal_case{"escape_in_a_later_piece", std::string(70000, 'a') + "\x1b", std::string(70000, 'a') + "\\x1b\n"}),
    by_name{});
// clang-format on

// Standard error on a terminal: what the register wrote in a status line, a
// header or a quoted body shows its controls too.
struct error_terminal_case {
    std::string name;
    std::vector<std::string> options;
    std::string raw;
    int status;
    std::string shown;  // a line of standard error; PORT stands for the register's port
};

void PrintTo(const error_terminal_case& c, std::ostream* os) { *os << c.name; }

class errors_on_a_terminal : public cli_test,
                             public ::testing::WithParamInterface<error_terminal_case> {};

TEST_P(errors_on_a_terminal, show_the_registers_controls) {
    if (const char* why = unavailable(sink::terminal)) GTEST_SKIP() << why;
    const error_terminal_case& c = GetParam();
    register_.answer(c.raw);
    std::vector<std::string> args = c.options;
    args.push_back("check-state");
    program_result result = program(at_register(args), {}, {sink::pipe, sink::terminal}).finish();
    EXPECT_EQ(result.status, c.status);
    std::string shown = c.shown;
    // The port is known only at run time. The first PORT, four characters, is replaced; a row
    // without one is left alone.
    if (const auto at = shown.find("PORT"); at != std::string::npos) shown.replace(at, 4, port());
    EXPECT_NE(result.err.find(shown), std::string::npos) << result.err;
    // No raw escape byte may stand anywhere in standard error, in the lines around the expected
    // one either.
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, errors_on_a_terminal,
    ::testing::Values(
        error_terminal_case{"status_line", {}, http_answer("HTTP/1.1 404 \x1b]0;x\x07", ""), 1, "orvo: refused: HTTP/1.1 404 \\x1b]0;x\\x07\n"},
        error_terminal_case{"quoted_body", {}, http_answer("HTTP/1.1 400 Bad Request", "\x1b[2J"), 2, "orvo: 127.0.0.1:PORT: '\\x1b[2J' is not a valid integer value\n"},
        error_terminal_case{"verbose_header", {"-v"}, "HTTP/1.1 200 OK\r\nX-Note: \x1b[8m\r\nContent-Length: 0\r\n\r\n", 0, "< X-Note: \\x1b[8m\n"}),
    by_name{});
// clang-format on

TEST_F(cli_test, standard_error_to_a_pipe_gets_the_exact_bytes) {
    register_.answer(http_answer("HTTP/1.1 404 \x1b]0;x\x07", ""));
    const program_result result = run(at_register({"check-state"}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "orvo: refused: HTTP/1.1 404 \x1b]0;x\x07\n");
}

// The register answered with success, yet the status is 2: a caller that redirects the answer to a
// file must not take a lost one for saved.
TEST_F(cli_test, an_answer_to_a_full_disk_fails) {
    register_.answer(http_answer("HTTP/1.1 200 OK", "saved?", "text/plain"));
    const program_result result =
        program(at_register({"check-state"}), {}, {sink::full_disk}).finish();
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "orvo: cannot write to standard output: " + full_disk_reason() + "\n");
}

TEST_F(cli_test, verbose_to_a_full_disk_leaves_the_exchange_alone) {
    register_.answer(http_answer("HTTP/1.1 404 Not Found", "gone"));
    const program_result result =
        program(at_register({"-v", "check-state"}), {}, {sink::pipe, sink::full_disk}).finish();
    // 1 is the status of the refusal itself. The failed writes of -v must not turn it into 2 or
    // keep the answer from standard output.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "HTTP/1.1 404 Not Found");
}

// 128 + SIGPIPE, as for cat; Windows has no SIGPIPE, and orvo.exe ends with
// the same status.
constexpr int kOutputClosed = 141;

TEST_F(cli_test, standard_output_closed_ends_as_for_cat) {
    register_.answer(http_answer("HTTP/1.1 200 OK", std::string(1 << 20, 'x'), "text/plain"));
    const program_result result =
        program(at_register({"check-state"}), {}, {sink::closed_pipe}).finish();
    // On POSIX finish() turns an end by SIGPIPE, signal 13, into 128 + 13 = 141.
    EXPECT_EQ(result.status, kOutputClosed);
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace orvo::test
