// --verbose: the exchange on standard error, the key masked unless asked.
#include "cli_fixture.h"

namespace orvo::test {
namespace {

class verbose : public cli_test {
protected:
    std::string request_log(const std::string& body) const {
        return "> POST /api/ HTTP/1.0\n"
               "> Connection: keep-alive\n"
               "> Content-Type: application/x-www-form-urlencoded\n"
               "> Content-Length: " + std::to_string(request_body(register_.last_request()).size()) + "\n"
               "> Host: 127.0.0.1:" + port() + "\n"
               "> Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\n"
               "> User-Agent: Mozilla/3.0 (compatible; Indy Library)\n"
               "> \n"
               "> " + body + "\n";
    }

    static constexpr const char* kAnswerLog =
        "< HTTP/1.1 100 Continue\n"
        "< HTTP/1.1 200 OK\n"
        "< Content-Type: text/plain\n"
        "< Content-Length: 4\n";

    void SetUp() override {
        register_.answer("HTTP/1.1 100 Continue\r\n\r\n" +
                         http_answer("HTTP/1.1 200 OK", "done", "text/plain"));
    }

    std::vector<std::string> sale(std::vector<std::string> more) const {
        std::vector<std::string> args{"sale", "--sale", "1", "--cash", "2", "--print", "k"};
        args.insert(args.end(), more.begin(), more.end());
        return at_register(args);
    }
};

TEST_F(verbose, masks_the_key_whatever_its_length) {
    for (const std::string key : {"", "a", "a very long key & more"}) {
        const program_result result = run(sale({"--key", key, "-v"}));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "done");
        EXPECT_EQ(result.err, request_log("sale=1&cash=2&print=k&key=***") + kAnswerLog) << key;
    }
}

TEST_F(verbose, shows_the_key_as_sent_with_show_key) {
    const program_result result = run(sale({"--verbose", "--show-key", "--key", "s e&"}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, request_log("sale=1&cash=2&print=k&key=s+e%26") + kAnswerLog);
}

TEST_F(verbose, is_silent_without_the_option) {
    const program_result result = run(sale({"--show-key", "--key", "s3"}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace orvo::test
