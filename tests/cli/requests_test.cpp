// What each command line sends: request line and form body.
#include <ostream>

#include "cli_fixture.h"
#include "wine.h"

namespace orvo::test {
namespace {

// A row pairs a command line with what the register must then receive. The two halves are compared
// whole, so a new command or option needs its exact bytes here, including blanks that stay
// unencoded in the path, as in "/dump/table/shifts/ 5/x/cheques".
struct sent_case {
    // Becomes part of the test's name through by_name, so it must be unique in its suite and hold
    // only letters, digits and underscores.
    std::string name;
    std::vector<std::string> args;  // after the register's address
    std::string request_line;
    // Form-encoded, with the key field last. That field is there even when no key was given, as a
    // bare "key=".
    std::string body;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const sent_case& c, std::ostream* os) { *os << c.name; }

// Each case gets a fixture of its own, hence a fresh register whose list of requests starts empty.
class commands_send : public cli_test, public ::testing::WithParamInterface<sent_case> {};

TEST_P(commands_send, the_exact_request_line_and_body) {
    const sent_case& c = GetParam();
    // No environment is passed, so an ORVO_KEY set in the shell that runs the tests cannot reach
    // the program; cases such as no_key depend on that.
    const program_result result = run(at_register(c.args));
    EXPECT_EQ(result.status, 0) << result.err;
    // Fatal, unlike the checks around it: with no request recorded there is no last request to
    // read below. It also catches a command that is sent twice.
    ASSERT_EQ(register_.requests().size(), 1u);
    EXPECT_EQ(request_line(register_.last_request()), c.request_line);
    EXPECT_EQ(request_body(register_.last_request()), c.body);
}

// Sales share this one request line; what is sold, paid and printed shows only in the body.
const std::string kSale = "POST /api/ HTTP/1.0";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, commands_send,
    ::testing::Values(
        sent_case{"check_state", {"--key", "s3", "check-state"}, "POST /apicheck HTTP/1.0", "key=s3"},
        sent_case{"catalogs", {"--key", "s3", "catalogs"}, "POST /dump/table/catalog HTTP/1.0", "key=s3"},
        sent_case{"items", {"--key", "s3", "items"}, "POST /dump/table/items HTTP/1.0", "key=s3"},
        sent_case{"taxes", {"--key", "s3", "taxes"}, "POST /dump/table/taxes HTTP/1.0", "key=s3"},
        sent_case{"cashiers", {"--key", "s3", "cashiers"}, "POST /dump/table/cashiers HTTP/1.0", "key=s3"},
        sent_case{"shifts", {"--key", "s3", "shifts"}, "POST /dump/table/shifts HTTP/1.0", "key=s3"},
        sent_case{"cheques", {"--key", "s3", "cheques", "5"}, "POST /dump/table/shifts/5/cheques HTTP/1.0", "key=s3"},
        sent_case{"sales", {"--key", "s3", "sales", "5"}, "POST /dump/table/shifts/5/sales HTTP/1.0", "key=s3"},
        sent_case{"transaction", {"--key", "s3", "transaction", "77"}, "POST /dump/transaction/77 HTTP/1.0", "key=s3"},
        sent_case{"sale", {"--key", "s3", "sale", "--sale", "123", "--cash", "150"}, kSale, "sale=123&cash=150&key=s3"},
        sent_case{"sale_printing", {"sale", "--sale", "123", "--cash", "150", "--print", "test"}, kSale, "sale=123&cash=150&print=test&key="},
        // Texts go as given: no trimming, no checking.
        sent_case{"no_key", {"check-state"}, "POST /apicheck HTTP/1.0", "key="},
        sent_case{"key_with_blanks_and_form_characters", {"--key", " a&b=c+ ", "check-state"}, "POST /apicheck HTTP/1.0", "key=+a%26b%3Dc%2B+"},
        sent_case{"key_in_cyrillic", {"--key", "ключ", "check-state"}, "POST /apicheck HTTP/1.0", "key=%D0%BA%D0%BB%D1%8E%D1%87"},
        sent_case{"empty_key_after_equals", {"--key=", "check-state"}, "POST /apicheck HTTP/1.0", "key="},
        sent_case{"key_after_equals", {"--key=s3", "check-state"}, "POST /apicheck HTTP/1.0", "key=s3"},
        // Each argument arrives whole, whatever a command line makes of its characters.
        sent_case{"key_with_quotes_and_backslashes", {"--key", "\\\"a b\\\\\" \\", "check-state"}, "POST /apicheck HTTP/1.0", "key=%5C%22a+b%5C%5C%22+%5C"},
        sent_case{"key_as_a_wildcard", {"--key", "*", "check-state"}, "POST /apicheck HTTP/1.0", "key=*"},
        sent_case{"shift_with_blank_and_slash", {"cheques", " 5/x"}, "POST /dump/table/shifts/ 5/x/cheques HTTP/1.0", "key="},
        sent_case{"empty_shift", {"sales", ""}, "POST /dump/table/shifts//sales HTTP/1.0", "key="},
        sent_case{"negative_transaction", {"transaction", "-5"}, "POST /dump/transaction/-5 HTTP/1.0", "key="},
        sent_case{"operand_after_double_dash", {"transaction", "--", "--x"}, "POST /dump/transaction/--x HTTP/1.0", "key="},
        sent_case{"empty_sale_and_cash", {"sale", "--sale", "", "--cash="}, kSale, "sale=&cash=&key="},
        sent_case{"options_after_the_command", {"check-state", "--key", "s3"}, "POST /apicheck HTTP/1.0", "key=s3"},
        sent_case{"empty_print_sends_no_print", {"sale", "--sale", "1", "--cash", "2", "--print", ""}, kSale, "sale=1&cash=2&key="}),
    by_name{});
// clang-format on

// The print text's line breaks and width, from an argument, a file or standard input.
struct print_case {
    std::string name;
    // Only an element that is exactly "FILE" is replaced by a path; other elements go to the
    // program unchanged.
    std::vector<std::string> print_args;  // "FILE" stands for a file holding content
    std::string content;                  // of the file, or standard input for "-"
    // Already form-encoded, so a line break is written %0D%0A and a blank is "+".
    std::string print_field;              // empty: no print field at all
};

void PrintTo(const print_case& c, std::ostream* os) { *os << c.name; }

class print_text : public cli_test, public ::testing::WithParamInterface<print_case> {};

// Breaks are turned into CR LF first and the result is wrapped after that. With width 3, "ab\ncd"
// becomes the six characters a b CR LF c d, which split after the CR. The inserted CR LF then
// stands between the text's own CR and LF, giving ab%0D%0D%0A%0Acd.
TEST_P(print_text, goes_with_window_line_breaks_and_wrapped) {
    const print_case& c = GetParam();
    std::vector<std::string> args{"sale", "--sale", "1", "--cash", "2"};
    // The file is written in binary mode, so the breaks in content reach the program as they stand
    // in the table, on Windows too.
    for (const std::string& a : c.print_args)
        args.push_back(a == "FILE" ? file("print", c.content) : a);
    // The content is offered on standard input in every case, but only those with "--print-file -"
    // ask for it. The command-line cases leave it empty.
    const program_result result = run(at_register(args), {}, c.content);
    EXPECT_EQ(result.status, 0) << result.err;
    // A field of "a%0D%0Ab" gives "sale=1&cash=2&print=a%0D%0Ab&key=", and an empty one gives
    // "sale=1&cash=2&key=" with no "print=" left behind.
    const std::string expected =
        "sale=1&cash=2&" + (c.print_field.empty() ? "" : "print=" + c.print_field + "&") + "key=";
    EXPECT_EQ(request_body(register_.last_request()), expected);
}

// As long as the default width, so it must pass unbroken, while one more character moves to a
// second line. The parentheses matter: in braces, 32 and 'a' would be taken as a string of two
// characters.
const std::string k32(32, 'a');
const std::string k255(255, 'b');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, print_text,
    ::testing::Values(
        print_case{"lf_becomes_crlf", {"--print", "a\nb"}, "", "a%0D%0Ab"},
        print_case{"crlf_stays", {"--print", "a\r\nb"}, "", "a%0D%0Ab"},
        print_case{"lone_cr_becomes_crlf", {"--print", "a\rb"}, "", "a%0D%0Ab"},
        print_case{"lf_cr_is_two_breaks", {"--print", "a\n\rb"}, "", "a%0D%0A%0D%0Ab"},
        print_case{"final_break_kept", {"--print", "a\n"}, "", "a%0D%0A"},
        print_case{"file", {"--print-file", "FILE"}, "line 1\nline 2\n", "line+1%0D%0Aline+2%0D%0A"},
        print_case{"file_mixed_breaks", {"--print-file", "FILE"}, "1\r\n2\r3\n", "1%0D%0A2%0D%0A3%0D%0A"},
        print_case{"standard_input", {"--print-file", "-"}, "x\r\ny", "x%0D%0Ay"},
        // Standard input is bytes: no end of text at Ctrl-Z, as a text mode would have.
        print_case{"standard_input_past_ctrl_z", {"--print-file", "-"}, "x\x1ay", "x%1Ay"},
        print_case{"empty_file_sends_no_print", {"--print-file", "FILE"}, "", ""},
        print_case{"utf8_file", {"--print-file", "FILE"}, "Тест", "%D0%A2%D0%B5%D1%81%D1%82"},
        print_case{"default_width_32_exactly", {"--print", k32}, "", k32},
        print_case{"default_width_32_plus_one", {"--print", k32 + "c"}, "", k32 + "%0D%0Ac"},
        print_case{"width_1", {"--print", "abc", "--width", "1"}, "", "a%0D%0Ab%0D%0Ac"},
        print_case{"width_255_exactly", {"--print", k255, "--width", "255"}, "", k255},
        print_case{"width_255_plus_one", {"--print", k255 + "c", "--width", "255"}, "", k255 + "%0D%0Ac"},
        print_case{"width_with_leading_zero_is_decimal", {"--print", "abcdefghij", "--width", "010"}, "", "abcdefghij"},
        // The window counts a CR LF as two characters when wrapping.
        print_case{"breaks_count_in_the_width", {"--print", "ab\ncd", "--width", "3"}, "", "ab%0D%0D%0A%0Acd"}),
    by_name{});
// clang-format on

// A file is named as the system names it: by bytes that need not be UTF-8
// on POSIX, by UTF-16 that need not be Unicode (a lone surrogate) on Windows.
TEST_F(cli_test, a_file_named_in_no_unicode_is_read) {
    if (under_wine()) GTEST_SKIP() << "Wine cannot give a file a name that is not Unicode";
    // The byte 0xFF occurs in no UTF-8 text. The same bytes name the file here, through
    // native_path, and in the argument below, so both must lead to the same file.
    const std::string path = file("print\xff", "p");
    const program_result result =
        run(at_register({"sale", "--sale", "1", "--cash", "2", "--print-file", path}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(request_body(register_.last_request()), "sale=1&cash=2&print=p&key=");
}

// Options above the environment, the environment above the defaults.
struct setting_case {
    std::string name;
    // This is all the child gets from the test, so a variable missing from the row counts as
    // unset.
    std::vector<std::string> environment;  // {port}: the register's; {closed}: where none listens
    std::vector<std::string> args;         // the same
    // What follows "Host: ", with the same placeholders; upper and lower case are compared as
    // given, as "LOCALHOST" shows.
    std::string host_header;
    std::string body;
};

void PrintTo(const setting_case& c, std::ostream* os) { *os << c.name; }

class settings : public cli_test, public ::testing::WithParamInterface<setting_case> {
protected:
    // Works on its own copy of the list and fills in the first of each placeholder in every entry.
    // With the register on port 4711, "00{port}" becomes "004711". The closed port is passed in so
    // that all lists of one test use the same number.
    std::vector<std::string> with_ports(std::vector<std::string> list,
                                        const std::string& closed) const {
        for (std::string& s : list) {
            // 6 is the length of "{port}", and 8 below that of "{closed}"; a renamed placeholder
            // needs its number changed as well.
            if (const auto at = s.find("{port}"); at != std::string::npos) s.replace(at, 6, port());
            if (const auto at = s.find("{closed}"); at != std::string::npos)
                s.replace(at, 8, closed);
        }
        return list;
    }
};

TEST_P(settings, options_over_environment) {
    const setting_case& c = GetParam();
    // A row puts this port in the setting that must lose. If the program used it, the connection
    // would be refused and the status would not be 0.
    const std::string closed = std::to_string(closed_port());
    const std::vector<std::string> environment = with_ports(c.environment, closed);
    std::vector<std::string> args = with_ports(c.args, closed);
    // The file has two lines, and only "from file" may be sent, without its CR LF: the body
    // expected is "key=from+file".
    for (std::string& a : args)
        if (a == "KEYFILE") a = file("key", "from file\r\nsecond line\n");
    // Run without at_register, whose --host and --port would override the very settings under
    // test.
    const program_result result = run(args, environment);
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(register_.requests().size(), 1u) << result.err;
    const std::string host = with_ports({c.host_header}, closed).front();
    // The closing CR LF is part of the search, so that port 80 would not be found inside 8080.
    EXPECT_NE(header_block(register_.last_request()).find("Host: " + host + "\r\n"),
              std::string::npos)
        << register_.last_request();
    EXPECT_EQ(request_body(register_.last_request()), c.body);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, settings,
    ::testing::Values(
        setting_case{"environment_alone", {"ORVO_HOST=127.0.0.1", "ORVO_PORT={port}", "ORVO_KEY=env"}, {"check-state"}, "127.0.0.1:{port}", "key=env"},
        setting_case{"host_option_over_environment", {"ORVO_HOST=localhost", "ORVO_PORT={port}"}, {"--host", "LOCALHOST", "check-state"}, "LOCALHOST:{port}", "key="},
        setting_case{"port_option_over_environment", {"ORVO_HOST=127.0.0.1", "ORVO_PORT={closed}"}, {"--port", "{port}", "check-state"}, "127.0.0.1:{port}", "key="},
        setting_case{"key_option_over_environment", {"ORVO_HOST=127.0.0.1", "ORVO_PORT={port}", "ORVO_KEY=env"}, {"--key", "opt", "check-state"}, "127.0.0.1:{port}", "key=opt"},
        setting_case{"key_file_over_environment", {"ORVO_HOST=127.0.0.1", "ORVO_PORT={port}", "ORVO_KEY=env"}, {"--key-file", "KEYFILE", "check-state"}, "127.0.0.1:{port}", "key=from+file"},
        setting_case{"empty_key_variable_is_no_key", {"ORVO_HOST=127.0.0.1", "ORVO_PORT={port}", "ORVO_KEY="}, {"check-state"}, "127.0.0.1:{port}", "key="},
        // Leading zeros are still decimal digits; the Host line has the port as given.
        setting_case{"port_with_leading_zeros", {}, {"--host", "127.0.0.1", "--port", "00{port}", "check-state"}, "127.0.0.1:00{port}", "key="}),
    by_name{});
// clang-format on

// The key file's first line, up to its 64 KiB.
struct key_file_case {
    std::string name;
    std::string content;
};

void PrintTo(const key_file_case& c, std::ostream* os) { *os << c.name; }

class key_file : public cli_test, public ::testing::WithParamInterface<key_file_case> {};

// 65,536 bytes of a letter that form encoding leaves alone, so the body is "key=" followed by the
// same bytes.
const std::string k64KiB(64 * 1024, 'k');

// Every case expects the same body, because the limit applies to the first line and not to the
// file. In the last case the file has 65,536 + 2 + 200,000 = 265,538 bytes and its key is still
// accepted.
TEST_P(key_file, sends_a_first_line_of_64_ki_b) {
    const program_result result =
        run(at_register({"--key-file", file("key", GetParam().content), "check-state"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(request_body(register_.last_request()), "key=" + k64KiB);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, key_file,
    ::testing::Values(key_file_case{"alone", k64KiB},
                      key_file_case{"before_lf", k64KiB + "\nsecond"},
                      key_file_case{"before_cr", k64KiB + "\rsecond"},
                      key_file_case{"before_a_long_second_line", k64KiB + "\r\n" + std::string(200'000, 'x')}),
    by_name{});
// clang-format on

// The address a failure names: the port as given, a bare IPv6 address in brackets.
struct address_case {
    std::string name;
    // Given to --host as it stands; "::1" and "[::1]" must both be shown as "[::1]".
    std::string host;
    std::string port;   // {closed}: where none listens
    std::string shown;  // the same
};

void PrintTo(const address_case& c, std::ostream* os) { *os << c.name; }

class addresses : public cli_test, public ::testing::WithParamInterface<address_case> {};

// The fixture's register takes no part here: each case goes to a port where a refusal is expected.
// The rows for ports 1 and 65535 therefore rely on nothing listening there on the machine running
// the tests.
TEST_P(addresses, are_named_in_a_failure) {
    const address_case& c = GetParam();
    const std::string closed = std::to_string(closed_port());
    // Used for both the argument and the expected text, so the two name the same port; text
    // without the placeholder comes back unchanged.
    const auto with_closed = [&](std::string s) {
        if (const auto at = s.find("{closed}"); at != std::string::npos) s.replace(at, 8, closed);
        return s;
    };
    const program_result result =
        run({"--host", c.host, "--port", with_closed(c.port), "check-state"});
    // Status 2 stands for an exchange that failed, as against 0 for an answer that came.
    EXPECT_EQ(result.status, 2);
    // With 5000 as the closed port, the bare_ipv6 row expects "orvo: [::1]:5000: Socket Error #
    // 10061: Connection refused." and a line feed. The number 10061 is expected on every platform,
    // not the system's own error number.
    EXPECT_EQ(result.err,
              "orvo: " + with_closed(c.shown) + ": Socket Error # 10061: Connection refused.\n");
}

INSTANTIATE_TEST_SUITE_P(
    cli, addresses,
    ::testing::Values(address_case{"port_1", "127.0.0.1", "1", "127.0.0.1:1"},
                      address_case{"port_65535", "127.0.0.1", "65535", "127.0.0.1:65535"},
                      address_case{"name", "localhost", "{closed}", "localhost:{closed}"},
                      address_case{"bare_ipv6", "::1", "{closed}", "[::1]:{closed}"},
                      address_case{"bracketed_ipv6", "[::1]", "{closed}", "[::1]:{closed}"}),
    by_name{});

}  // namespace
}  // namespace orvo::test
