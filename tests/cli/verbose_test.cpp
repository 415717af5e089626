// --verbose: the exchange on standard error, the key masked unless asked,
// and a refusal's body.
#include <ostream>

#include "cli_fixture.h"

namespace orvo::test {
namespace {

// SetUp gives the register its answer before each test; the tests then compare standard error
// whole with request_log() followed by kAnswerLog.
class verbose : public cli_test {
protected:
    // Call this after run(): the length comes from the request the register last received. It
    // cannot be taken from body, which may hold the masked key: key "a" sends 27 bytes, while the
    // line shown with *** has 29.
    std::string request_log(const std::string& body) const {
        return "> POST /api/ HTTP/1.0\n"
               "> Connection: keep-alive\n"
               "> Content-Type: application/x-www-form-urlencoded\n"
               "> Content-Length: " +
               std::to_string(request_body(register_.last_request()).size()) +
               "\n"
               "> Host: 127.0.0.1:" +
               port() +
               "\n"
               "> Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\n"
               "> User-Agent: Mozilla/3.0 (compatible; Indy Library)\n"
               "> \n"
               "> " +
               body + "\n";
    }

    // Both heads are logged, the interim 100 too. The body "done" is missing on purpose: it goes
    // to standard output, and only a refusal's body is logged.
    static constexpr const char* kAnswerLog =
        "< HTTP/1.1 100 Continue\n"
        "< HTTP/1.1 200 OK\n"
        "< Content-Type: text/plain\n"
        "< Content-Length: 4\n";

    void SetUp() override {
        // The interim answer ends with its own blank line; the final answer follows in the same
        // stream.
        register_.answer("HTTP/1.1 100 Continue\r\n\r\n" +
                         http_answer("HTTP/1.1 200 OK", "done", "text/plain"));
    }

    std::vector<std::string> sale(std::vector<std::string> more) const {
        std::vector<std::string> args{"sale", "--sale", "1", "--cash", "2", "--print", "k"};
        args.insert(args.end(), more.begin(), more.end());
        return at_register(args);
    }
};

// The mask is three stars for an empty, a short and a long key alike, so it does not tell the
// key's length.
TEST_F(verbose, masks_the_key_whatever_its_length) {
    for (const std::string key : {"", "a", "a very long key & more"}) {
        const program_result result = run(sale({"--key", key, "-v"}));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "done");
        // The key is added to the failure message to tell which round of the loop failed.
        EXPECT_EQ(result.err, request_log("sale=1&cash=2&print=k&key=***") + kAnswerLog) << key;
    }
}

// The key appears in its form encoding, as it went out: the blank as + and the & as %26.
TEST_F(verbose, shows_the_key_as_sent_with_show_key) {
    const program_result result = run(sale({"--verbose", "--show-key", "--key", "s e&"}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, request_log("sale=1&cash=2&print=k&key=s+e%26") + kAnswerLog);
}

TEST_F(verbose, is_silent_without_the_option) {
    const program_result result = run(sale({"--key", "s3"}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

// A refusal's body, raw, up to 64 KiB, then how much more there was.
struct refusal_body_case {
    std::string name;
    std::string status_line;
    std::string body;
    // Starts with the "< " line that ends the head and runs through orvo's own last line. An empty
    // body still gives one "< " line.
    std::string shown;  // the lines after the head
};

void PrintTo(const refusal_body_case& c, std::ostream* os) { *os << c.name; }

class refusal_body : public cli_test, public ::testing::WithParamInterface<refusal_body_case> {};

TEST_P(refusal_body, is_shown_up_to_64_ki_b) {
    const refusal_body_case& c = GetParam();
    register_.answer(http_answer(c.status_line, c.body));
    const program_result result = run(at_register({"-v", "check-state"}));
    EXPECT_EQ(result.status, 1);
    // Taken as the last header line, so that all that follows it is the text to compare.
    const std::string head_end = "< Content-Length: " + std::to_string(c.body.size()) + "\n";
    const std::size_t at = result.err.find(head_end);
    // Stops the test here, since adding to npos would wrap round and cut at a wrong place.
    ASSERT_NE(at, std::string::npos) << result.err;
    EXPECT_EQ(result.err.substr(at + head_end.size()), c.shown);
}

// Exactly the limit, shown whole. One byte more brings the note "1 more byte", and 70000 more
// bring the plural.
const std::string k64KiB(64 * 1024, 'b');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    cli, refusal_body,
    ::testing::Values(
        refusal_body_case{"code", "HTTP/1.1 400 Bad Request", "-2", "< \n< -2\norvo: refused with code -2\n"},
        refusal_body_case{"empty", "HTTP/1.1 404 Not Found", "", "< \n< \norvo: refused: HTTP/1.1 404 Not Found\n"},
        refusal_body_case{"lines_as_they_came", "HTTP/1.1 404 Not Found", "a\r\nb\n", "< \n< a\r\nb\norvo: refused: HTTP/1.1 404 Not Found\n"},
        refusal_body_case{"exactly_64_KiB", "HTTP/1.1 404 Not Found", k64KiB, "< \n< " + k64KiB + "\norvo: refused: HTTP/1.1 404 Not Found\n"},
        refusal_body_case{"one_byte_more", "HTTP/1.1 404 Not Found", k64KiB + "c", "< \n< " + k64KiB + "\n< [1 more byte not shown]\norvo: refused: HTTP/1.1 404 Not Found\n"},
        refusal_body_case{"many_bytes_more", "HTTP/1.1 503 Busy", k64KiB + std::string(70'000, 'c'), "< \n< " + k64KiB + "\n< [70000 more bytes not shown]\norvo: refused: HTTP/1.1 503 Busy\n"}),
    by_name{});
// clang-format on

}  // namespace
}  // namespace orvo::test
