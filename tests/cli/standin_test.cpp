// orvo against the stand-in built beside it, end to end: both programs run
// as processes, the key through both command lines (on Windows as UTF-16
// into both wmains), a refusal, a sale registered and read back.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.h"
#include "standin_process.h"

namespace orvo::test {
namespace {

const std::string kKey = "k3y +&=Ключ";

class cli_standin_test : public ::testing::Test {
protected:
    program_result orvo(std::vector<std::string> args, const std::string& key = kKey) {
        args.insert(args.begin(), {"--host", "127.0.0.1", "--port", std::to_string(standin_.port()),
                                   "--key", key});
        return run_program(args, {});
    }

    // The register is busy with the first sale, as a test suite asks of it.
    standin_process standin_{
        {"--port", "0", "--key", kKey, "-q", "--fault", "api/=refuse:-2,times=1"}};
};

TEST_F(cli_standin_test, checks_the_state_with_the_key) {
    const program_result r = orvo({"check-state"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              R"({"state":0,"text":"ККМ готова к работе","serial":"00106700001234","shift":2})");
    EXPECT_EQ(r.err, "");
}

TEST_F(cli_standin_test, a_wrong_key_is_refused_with_its_code) {
    const program_result r = orvo({"check-state"}, kKey + "x");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Неверный web-api ключ, настроить новый ключ на ККМ");
    EXPECT_EQ(r.err, "orvo: refused with code -1\n");
}

TEST_F(cli_standin_test, a_sale_refused_once_then_registered_reads_back) {
    const std::vector<std::string> sale{"sale", "--sale",  "150",   "--cash",
                                        "200",  "--print", "Чек №1"};
    const program_result busy = orvo(sale);
    EXPECT_EQ(busy.status, 1);
    EXPECT_EQ(busy.out, "Происходит регистрация, повторите запрос позже");
    EXPECT_EQ(busy.err, "orvo: refused with code -2\n");

    const program_result sold = orvo(sale);
    ASSERT_EQ(sold.status, 0) << sold.err;
    std::smatch number;
    ASSERT_TRUE(std::regex_match(
        sold.out, number,
        std::regex(
            R"(\{"result":0,"transaction":(\d+),"shift":2,"sum":150,"cash":200,"change":50\})")))
        << sold.out;

    const program_result read_back = orvo({"transaction", number[1]});
    EXPECT_EQ(read_back.status, 0);
    EXPECT_TRUE(std::regex_match(
        read_back.out,
        std::regex(
            R"(\{"number":)" + number[1].str() +
            R"(,"type":"sale","shift":2,"time":"[-0-9T:]+","sum":150,"cash":200,"change":50,"print":"Чек №1"\})")))
        << read_back.out;
    const program_result in_its_shift = orvo({"sales", "2"});
    EXPECT_NE(in_its_shift.out.find(R"({"transaction":)" + number[1].str() +
                                    R"(,"name":"Продажа","quantity":1,"price":150,"sum":150})"),
              std::string::npos)
        << in_its_shift.out;
}

}  // namespace
}  // namespace orvo::test
