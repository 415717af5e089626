// Command lines that cannot be run: status 64, the problem and a hint on
// standard error, nothing sent. And the help and version.
#include <ostream>

#include "cli_fixture.h"

namespace orvo::test {
namespace {

struct usage_case {
    std::string name;
    std::vector<std::string> args;         // "FILE" stands for a file holding content
    std::vector<std::string> environment;  // PORT stands for the register's port
    // Used only when FILE stands in args or problem; otherwise no file is asked for and the
    // content is ignored.
    std::string content;
    // Without the leading "orvo: " and the line end, which the test adds.
    std::string problem;                   // the first line of standard error; FILE as above
    // Null means the case runs everywhere; a text becomes the skip message.
    const char* not_on_windows = nullptr;  // why the case cannot be made there
    // Comes after not_on_windows, so a row that names a command has to write nullptr (or a reason)
    // before it. Rows about orvo's own options leave out both.
    std::string command{};                 // whose help the hint names; empty: orvo's own
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would dump the bytes of the struct.
void PrintTo(const usage_case& c, std::ostream* os) { *os << c.name; }

// cli_test is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class usage_errors : public cli_test, public ::testing::WithParamInterface<usage_case> {};

// Standard error is compared whole, not searched, so an extra warning or a second problem fails
// the case as surely as a wrong text.
TEST_P(usage_errors, give_64_and_name_the_problem) {
    const usage_case& c = GetParam();
    // GTEST_SKIP returns from the test body, so it has to come before the program is started.
    if (kOnWindows && c.not_on_windows != nullptr) GTEST_SKIP() << c.not_on_windows;
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "FILE")
            a = file("input", c.content);
        else if (a == "PORT")
            a = port();
    std::string problem = c.problem;
    // The message is expected to name the very path the program was given, so this asks for the
    // file by the same name and content as the loop above. Only the first FILE is replaced, and 4
    // is its length: "the first line of 'FILE' is longer" gets the path between its quotes.
    if (const auto at = problem.find("FILE"); at != std::string::npos)
        problem.replace(at, 4, file("input", c.content));
    const program_result result = run(args, c.environment);
    // 64 is EX_USAGE of sysexits.h. It keeps a wrong command line apart from a refusal by the
    // register (1) and from a failed write to standard output (2), which other tests expect.
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.out, "");
    // An empty command gives "orvo --help"; "sale" gives "orvo sale --help".
    const std::string help = c.command.empty() ? "orvo --help" : "orvo " + c.command + " --help";
    EXPECT_EQ(result.err, "orvo: " + problem + "\nTry '" + help + "' for more information.\n");
    // This has force in the rows that carry the register's real port: were the command line
    // accepted by mistake, the request would arrive and be counted here.
    EXPECT_TRUE(register_.requests().empty());
}

// The address of the running test register, so that a row built on it has no address problem
// besides the one it is about. PORT is an element of its own because the test replaces whole
// arguments only.
const std::vector<std::string> kAt{"--host", "127.0.0.1", "--port", "PORT"};

std::vector<std::string> at(std::vector<std::string> args) {
    args.insert(args.begin(), kAt.begin(), kAt.end());
    return args;
}

// Has both --sale and --cash, because a missing --cash is a problem of its own (sale_without_cash)
// and would hide the one a row is after.
const std::vector<std::string> kSale{"sale", "--sale", "1", "--cash", "2"};

// The port is passed as a separate argument, so " 80" and "+80" arrive exactly as written. The
// empty port is not made here: its row spells it "--port=".
std::vector<std::string> at_port(const std::string& port) {
    return {"--host", "127.0.0.1", "--port", port, "check-state"};
}

// The source is the option or the variable the value came from: "ORVO_PORT" and "99999" give
// "ORVO_PORT: '99999' is not a port number from 1 to 65535". The quotes keep a leading blank or an
// empty value visible.
std::string not_a_port(const std::string& source, const std::string& value) {
    return source + ": '" + value + "' is not a port number from 1 to 65535";
}

std::string holds_a_port(const std::string& source, const std::string& value) {
    return source + ": '" + value + "' holds a port; give the port with --port or ORVO_PORT";
}

// The value is expected as typed, not as parsed: "00.000" comes back with all its zeros, not as 0.
std::string not_seconds(const std::string& option, const std::string& value) {
    return option + ": '" + value + "' is not a number of seconds greater than 0";
}

// Exactly the limit, 65536 bytes. The rows add one more 'k', and 65537 is the shortest line that
// is refused. One row goes on with "\nsecond" and one ends there, so the limit has to hold with
// and without a line break.
const std::string k64KiB(64 * 1024, 'k');

std::vector<std::string> sale_with(std::vector<std::string> more) {
    std::vector<std::string> args = at(kSale);
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, usage_errors,
    ::testing::Values(
        usage_case{"no_command", at({}), {}, "", "no command given"},
        usage_case{"unknown_command", at({"state"}), {}, "", "unknown command 'state'"},
        usage_case{"unknown_option", at({"--hots", "x", "check-state"}), {}, "", "unknown option '--hots'", nullptr, "check-state"},
        usage_case{"option_without_value", at({"check-state", "--key"}), {}, "", "--key: 1 required KEY missing"},
        usage_case{"missing_shift", at({"cheques"}), {}, "", "SHIFT is required", nullptr, "cheques"},
        usage_case{"missing_id", at({"transaction"}), {}, "", "ID is required", nullptr, "transaction"},
        usage_case{"extra_argument", at({"check-state", "5"}), {}, "", "unexpected argument '5'", nullptr, "check-state"},
        usage_case{"sale_option_on_another_command", at({"shifts", "--width", "3"}), {}, "", "unknown option '--width'", nullptr, "shifts"},
        usage_case{"sale_without_cash", at({"sale", "--sale", "1"}), {}, "", "--cash is required", nullptr, "sale"},
        usage_case{"no_host", {"--port", "PORT", "check-state"}, {}, "", "no register address: give --host HOST or set ORVO_HOST"},
        usage_case{"empty_host_option", {"--host", "", "check-state"}, {}, "", "--host: an empty host names no register"},
        usage_case{"empty_host_option_with_equals", {"--host=", "check-state"}, {}, "", "--host: an empty host names no register"},
        usage_case{"show_key_without_verbose", at({"--show-key", "check-state"}), {}, "", "--show-key shows the key in the exchange that --verbose writes: give -v"},
        usage_case{"empty_host_variable_is_no_host", {"check-state"}, {"ORVO_HOST="}, "", "no register address: give --host HOST or set ORVO_HOST"},
        usage_case{"key_and_key_file", at({"--key", "k", "--key-file", "FILE", "check-state"}), {}, "k", "--key excludes --key-file"},
        usage_case{"print_and_print_file", sale_with({"--print", "p", "--print-file", "FILE"}), {}, "p", "--print excludes --print-file", nullptr, "sale"},
        usage_case{"width_0", sale_with({"--width", "0"}), {}, "", "--width: 0 is not a whole number from 1 to 255", nullptr, "sale"},
        usage_case{"width_256", sale_with({"--width", "256"}), {}, "", "--width: 256 is not a whole number from 1 to 255", nullptr, "sale"},
        usage_case{"width_huge", sale_with({"--width", "99999999999999999999"}), {}, "", "--width: 99999999999999999999 is not a whole number from 1 to 255", nullptr, "sale"},
        usage_case{"width_not_a_number", sale_with({"--width", "3x"}), {}, "", "--width: 3x is not a whole number from 1 to 255", nullptr, "sale"},
        usage_case{"width_signed", sale_with({"--width", "+3"}), {}, "", "--width: +3 is not a whole number from 1 to 255", nullptr, "sale"},
        usage_case{"width_empty", sale_with({"--width="}), {}, "", "--width:  is not a whole number from 1 to 255", nullptr, "sale"},
        usage_case{"key_and_print_both_from_standard_input", sale_with({"--key-file", "-", "--print-file", "-"}), {}, "", "--key-file and --print-file cannot both read standard input", nullptr, "sale"},
        usage_case{"missing_key_file", at({"--key-file", "/nonexistent/key", "check-state"}), {}, "", "--key-file: cannot read '/nonexistent/key': No such file or directory"},
        usage_case{"print_file_is_a_folder", sale_with({"--print-file", "/"}), {}, "", "--print-file: cannot read '/': Is a directory", nullptr, "sale"},
        // Invalid UTF-8, named by where it came from.
        usage_case{"key_not_utf8", at({"--key", "a\xff", "check-state"}), {}, "", "--key: not valid UTF-8"},
        usage_case{"host_not_utf8", {"--host", "\xc0\x80", "check-state"}, {}, "", "--host: not valid UTF-8"},
        usage_case{"port_not_utf8", {"--host", "h", "--port", "\xed\xa0\x80", "check-state"}, {}, "", "--port: not valid UTF-8"},
        usage_case{"shift_not_utf8", at({"cheques", "\xe2\x82"}), {}, "", "SHIFT: not valid UTF-8", nullptr, "cheques"},
        usage_case{"id_not_utf8", at({"transaction", "\x80"}), {}, "", "ID: not valid UTF-8", nullptr, "transaction"},
        usage_case{"sale_not_utf8", at({"sale", "--sale", "\xf4\x90\x80\x80", "--cash", "1"}), {}, "", "--sale: not valid UTF-8", nullptr, "sale"},
        usage_case{"cash_not_utf8", at({"sale", "--sale", "1", "--cash", "\xfe"}), {}, "", "--cash: not valid UTF-8", nullptr, "sale"},
        usage_case{"print_not_utf8", sale_with({"--print", "\xff"}), {}, "", "--print: not valid UTF-8", nullptr, "sale"},
        usage_case{"print_file_not_utf8", sale_with({"--print-file", "FILE"}), {}, "ok\n\xff", "--print-file: not valid UTF-8", nullptr, "sale"},
        usage_case{"key_file_not_utf8", at({"--key-file", "FILE", "check-state"}), {}, "\xff\n", "--key-file: not valid UTF-8"},
        usage_case{"host_variable_not_utf8", {"check-state"}, {"ORVO_HOST=\xff"}, "", "ORVO_HOST: not valid UTF-8"},
        usage_case{"key_variable_not_utf8", at({"check-state"}), {"ORVO_KEY=\xff"}, "", "ORVO_KEY: not valid UTF-8"},
        // Ports: 1 to 65535 in decimal digits, nothing else.
        usage_case{"port_0", at_port("0"), {}, "", not_a_port("--port", "0")},
        usage_case{"port_65536", at_port("65536"), {}, "", not_a_port("--port", "65536")},
        usage_case{"port_huge", at_port("99999999999999999999"), {}, "", not_a_port("--port", "99999999999999999999")},
        usage_case{"port_abc", at_port("abc"), {}, "", not_a_port("--port", "abc")},
        usage_case{"port_with_leading_blank", at_port(" 80"), {}, "", not_a_port("--port", " 80")},
        usage_case{"port_signed", at_port("+80"), {}, "", not_a_port("--port", "+80")},
        usage_case{"port_hexadecimal", at_port("0x50"), {}, "", not_a_port("--port", "0x50")},
        usage_case{"port_empty", {"--host", "127.0.0.1", "--port=", "check-state"}, {}, "", not_a_port("--port", "")},
        usage_case{"port_variable", {"--host", "127.0.0.1", "check-state"}, {"ORVO_PORT=99999"}, "", not_a_port("ORVO_PORT", "99999")},
        // A host with a port.
        usage_case{"host_with_port", {"--host", "10.0.0.1:8080", "check-state"}, {}, "", holds_a_port("--host", "10.0.0.1:8080")},
        usage_case{"name_with_port", {"--host", "localhost:PORT", "check-state"}, {}, "", holds_a_port("--host", "localhost:PORT")},
        usage_case{"bracketed_ipv6_with_port", {"--host", "[::1]:8080", "check-state"}, {}, "", holds_a_port("--host", "[::1]:8080")},
        usage_case{"host_variable_with_port", {"check-state"}, {"ORVO_HOST=10.0.0.1:8080"}, "", holds_a_port("ORVO_HOST", "10.0.0.1:8080")},
        // The key file's first line: 64 KiB at most.
        usage_case{"key_file_line_over_64_KiB", at({"--key-file", "FILE", "check-state"}), {}, k64KiB + "k\nsecond", "--key-file: the first line of 'FILE' is longer than 64 KiB"},
        usage_case{"key_file_over_64_KiB_without_break", at({"--key-file", "FILE", "check-state"}), {}, k64KiB + "k", "--key-file: the first line of 'FILE' is longer than 64 KiB"},
        usage_case{"key_file_endless", at({"--key-file", "/dev/zero", "check-state"}), {}, "", "--key-file: the first line of '/dev/zero' is longer than 64 KiB", "Windows has no endless file such as /dev/zero"},
        // Time limits: seconds above 0, decimals allowed.
        usage_case{"max_time_0", at({"--max-time", "0", "check-state"}), {}, "", not_seconds("--max-time", "0")},
        usage_case{"max_time_0_with_decimals", at({"--max-time", "00.000", "check-state"}), {}, "", not_seconds("--max-time", "00.000")},
        usage_case{"max_time_negative", at({"--max-time=-1", "check-state"}), {}, "", not_seconds("--max-time", "-1")},
        usage_case{"max_time_exponent", at({"--max-time", "1e3", "check-state"}), {}, "", not_seconds("--max-time", "1e3")},
        usage_case{"max_time_point_alone", at({"--max-time", ".", "check-state"}), {}, "", not_seconds("--max-time", ".")},
        usage_case{"max_time_two_points", at({"--max-time", "1.2.3", "check-state"}), {}, "", not_seconds("--max-time", "1.2.3")},
        usage_case{"max_time_blank", at({"--max-time", " 1", "check-state"}), {}, "", not_seconds("--max-time", " 1")},
        usage_case{"max_time_empty", at({"--max-time=", "check-state"}), {}, "", not_seconds("--max-time", "")},
        usage_case{"connect_timeout_0", at({"--connect-timeout", "0", "check-state"}), {}, "", not_seconds("--connect-timeout", "0")},
        usage_case{"connect_timeout_comma", at({"--connect-timeout", "0,5", "check-state"}), {}, "", not_seconds("--connect-timeout", "0,5")}),
    by_name{});
// clang-format on

struct help_case {
    std::string name;
    std::vector<std::string> args;
    // What standard output has to begin with. The full-disk cases leave it empty, as their test
    // does not read it.
    std::string starts;
};

void PrintTo(const help_case& c, std::ostream* os) { *os << c.name; }

// No row gives a host, and help_without_host also leaves out the SHIFT that cheques requires:
// asking for help has to win over both of those errors.
class help : public cli_test, public ::testing::WithParamInterface<help_case> {};

TEST_P(help, goes_to_standard_output_with_status_0) {
    const help_case& c = GetParam();
    const program_result result = run(c.args);
    EXPECT_EQ(result.status, 0);
    // substr stops at the end of a shorter output, so too little text fails the comparison instead
    // of throwing. Only the beginning is compared, which lets the rest of the help change freely.
    EXPECT_EQ(result.out.substr(0, c.starts.size()), c.starts);
    EXPECT_EQ(result.err, "");
}

// ORVO_VERSION has to be a string literal, because it is joined to its neighbours at compile time.
INSTANTIATE_TEST_SUITE_P(
    cli, help,
    ::testing::Values(help_case{"version", {"--version"}, "orvo " ORVO_VERSION "\n"},
                      help_case{"help", {"--help"}, "Sends one request"},
                      help_case{"short_help", {"-h"}, "Sends one request"},
                      help_case{"command_help", {"sale", "--help"}, "Register a sale"},
                      help_case{"help_without_host", {"cheques", "-h"}, "Print the cheques"}),
    by_name{});

// Help on a full disk is no success.
class help_to_a_full_disk : public cli_test, public ::testing::WithParamInterface<help_case> {};

// The write fails though the command line is right, so the status is 2 and not 64, and no hint at
// the help follows the message.
TEST_P(help_to_a_full_disk, fails) {
    // Only standard output goes to the full disk. Standard error stays readable, or the message
    // could not be checked.
    const program_result result = program(GetParam().args, {}, {sink::full_disk}).finish();
    EXPECT_EQ(result.status, 2);
    // The reason is the system's own text and differs by platform, so it comes from the same
    // support code that makes the sink.
    EXPECT_EQ(result.err, "orvo: cannot write to standard output: " + full_disk_reason() + "\n");
}

INSTANTIATE_TEST_SUITE_P(cli, help_to_a_full_disk,
                         ::testing::Values(help_case{"version", {"--version"}, ""},
                                           help_case{"help", {"--help"}, ""},
                                           help_case{"command_help", {"sale", "--help"}, ""}),
                         by_name{});

}  // namespace
}  // namespace orvo::test
