// The ten paths, the key and the stand-in's refusals through the project's
// own client.
#include <functional>
#include <future>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "standin_fixture.h"
#include "state/api_paths.h"
#include "text/text.h"

namespace {

using namespace orvo::test;
using orvo::text;

// The client's explanations of the codes the stand-in sends.
const text kWrongKey = u"Неверный web-api ключ, настроить новый ключ на ККМ";
const text kBusy = u"Происходит регистрация, повторите запрос позже";
const text kBadRequest = u"Ошибка запроса, проверьте передаваемые параметры";
const text kBadMethod = u"Ошибка метода, только /api или /apicheck";
const text kNotDigits =
    u"Ошибка значений параметров, передавать только цифры (кроме параметра print)";
const text kCashShort = u"Значение cash меньше sale (buy...), проверьте логику работы с API";

using call = std::function<text(const text& port)>;

struct path_case {
    const char* name;
    call run;
    text expected;  // part of the answer
};

// clang-format off
const path_case kPaths[] = {
    {"check_state", [](const text& p) { return orvo::check_state(u"127.0.0.1", p, kKey); },
     u"ККМ готова к работе"},
    {"catalogs", [](const text& p) { return orvo::get_catalogs(u"127.0.0.1", p, kKey); },
     u"\"name\":\"Выпечка\""},
    {"items", [](const text& p) { return orvo::get_items(u"127.0.0.1", p, kKey); },
     u"\"name\":\"Чай чёрный\",\"price\":8000"},
    {"taxes", [](const text& p) { return orvo::get_taxes(u"127.0.0.1", p, kKey); },
     u"\"name\":\"НДС 20%\""},
    {"cashiers", [](const text& p) { return orvo::get_cashiers(u"127.0.0.1", p, kKey); },
     u"Иванова Анна Петровна"},
    {"shifts", [](const text& p) { return orvo::get_shifts(u"127.0.0.1", p, kKey); },
     u"{\"number\":2,\"cashier\":2,\"opened\":\"2026-12-15T08:58:03\",\"closed\":null,\"open\":true}"},
    {"cheques", [](const text& p) { return orvo::get_shift_cheques(u"127.0.0.1", p, u"1", kKey); },
     u"{\"number\":2,\"transaction\":2,"},
    {"sales", [](const text& p) { return orvo::get_shift_sales(u"127.0.0.1", p, u"1", kKey); },
     u"\"name\":\"Пирожок с капустой\",\"quantity\":2"},
    {"transaction", [](const text& p) { return orvo::get_transaction(u"127.0.0.1", p, u"2", kKey); },
     u"{\"number\":2,\"type\":\"sale\",\"shift\":1,"},
    {"sale", [](const text& p) {
         // Cash equal to the sale is enough: 100 against 100 gives result 0, while kRefusals has
         // 99 against 100 refused.
         return orvo::sale(u"127.0.0.1", p, u"100", u"100", kKey, u"", 32);
     }, u"\"result\":0"},
};
// clang-format on

class standin_paths_test : public standin_test {};

TEST_F(standin_paths_test, answers_the_ten_paths) {
    for (const path_case& c : kPaths) {
        SCOPED_TRACE(c.name);
        const text answer = c.run(port_text());
        EXPECT_NE(answer.find(c.expected), text::npos) << orvo::detail::to_utf8(answer);
    }
}

TEST_F(standin_paths_test, an_unknown_shift_has_no_cheques_and_no_sales) {
    EXPECT_EQ(orvo::get_shift_cheques(u"127.0.0.1", port_text(), u"99", kKey), u"[]");
    EXPECT_EQ(orvo::get_shift_sales(u"127.0.0.1", port_text(), u"99", kKey), u"[]");
}

// Unlike in path_case, expected is the whole answer. It is the client's text for a code, so a row
// checks both the code sent and its translation.
struct refusal_case {
    const char* name;
    call run;
    text expected;
};

// clang-format off
const refusal_case kRefusals[] = {
    {"wrong key", [](const text& p) { return orvo::get_items(u"127.0.0.1", p, u"k3y"); },
     kWrongKey},
    {"key differs in its last byte",
     [](const text& p) { return orvo::check_state(u"127.0.0.1", p, u"k3y +&=Ключа"); }, kWrongKey},
    {"no key field",
     [](const text& p) { return orvo::post_request(orvo::base_url(u"127.0.0.1", p) + u"apicheck", {u"x=1"}); },
     kWrongKey},
    {"sale with a wrong key",
     [](const text& p) { return orvo::sale(u"127.0.0.1", p, u"1", u"1", u"", u"", 32); }, kWrongKey},
    {"path outside the ten",
     [](const text& p) { return orvo::post_request(orvo::base_url(u"127.0.0.1", p) + u"dump/table/users", {u"key=" + kKey}); },
     kBadMethod},
    {"shift that is no number",
     [](const text& p) { return orvo::get_shift_sales(u"127.0.0.1", p, u"5a", kKey); }, kBadMethod},
    {"path leaving the API",
     [](const text& p) { return orvo::get_transaction(u"127.0.0.1", p, u"../../etc/passwd", kKey); },
     kBadMethod},
    {"unknown transaction",
     [](const text& p) { return orvo::get_transaction(u"127.0.0.1", p, u"999", kKey); }, kBadRequest},
    {"sale without cash",
     [](const text& p) { return orvo::post_request(orvo::base_url(u"127.0.0.1", p) + u"api/", {u"sale=1", u"key=" + kKey}); },
     kBadRequest},
    {"sale without sale",
     [](const text& p) { return orvo::post_request(orvo::base_url(u"127.0.0.1", p) + u"api/", {u"cash=1", u"key=" + kKey}); },
     kBadRequest},
    {"sale with letters",
     [](const text& p) { return orvo::sale(u"127.0.0.1", p, u"12a", u"100", kKey, u"", 32); }, kNotDigits},
    {"cash with a sign",
     [](const text& p) { return orvo::sale(u"127.0.0.1", p, u"12", u"+100", kKey, u"", 32); }, kNotDigits},
    {"empty sale",
     [](const text& p) { return orvo::sale(u"127.0.0.1", p, u"", u"100", kKey, u"", 32); }, kNotDigits},
    {"cash one below sale",
     [](const text& p) { return orvo::sale(u"127.0.0.1", p, u"100", u"99", kKey, u"", 32); }, kCashShort},
};
// clang-format on

TEST_F(standin_paths_test, refuses_with_the_registers_codes) {
    for (const refusal_case& c : kRefusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(port_text()), c.expected);
    }
}

TEST_F(standin_paths_test, another_method_than_post_is_a_method_error) {
    for (const char* method : {"GET", "PUT", "HEAD"}) {
        SCOPED_TRACE(method);
        const std::string request = std::string(method) + " /apicheck HTTP/1.1\r\nHost: x\r\n\r\n";
        const std::string answer = raw_exchange(port_, request).bytes;
        EXPECT_EQ(status_of(answer), 400);
        if (std::string(method) != "HEAD") {
            EXPECT_EQ(body_of(answer), "-8");
        }
    }
}

// Two sales at once under a delay: one is registered, the other told to wait.
TEST_F(standin_paths_test, a_sale_while_another_is_registered_gets_busy) {
    faults({"api/=delay:1"});
    const auto one_sale = [] {
        return std::async(std::launch::async, [] {
            return orvo::sale(u"127.0.0.1", port_text(), u"5", u"5", kKey, u"", 32);
        });
    };
    auto first = one_sale();
    auto second = one_sale();
    const text a = first.get();
    const text b = second.get();
    EXPECT_TRUE((a == kBusy) != (b == kBusy))
        << orvo::detail::to_utf8(a) << " / " << orvo::detail::to_utf8(b);
    EXPECT_NE((a == kBusy ? b : a).find(u"\"result\":0"), text::npos);
    faults({});
    // Once the answer went out, the next sale is registered again.
    EXPECT_NE(
        orvo::sale(u"127.0.0.1", port_text(), u"5", u"5", kKey, u"", 32).find(u"\"result\":0"),
        text::npos);
}

// Cuts out the digits between the mark and the next comma. The mark is 14 characters long, so when
// it is found at 10 the number starts at 24, and a comma at 25 gives one digit. The answer must
// contain the mark with a comma somewhere after it.
text transaction_number(const text& sale_answer) {
    const text mark = u"\"transaction\":";
    const auto at = sale_answer.find(mark) + mark.size();
    return sale_answer.substr(at, sale_answer.find(u',', at) - at);
}

TEST_F(standin_paths_test, a_sale_shows_in_its_shift_and_as_a_transaction_with_its_print_text) {
    const text print = u"Спасибо за покупку! Приходите к нам ещё, ждём вас снова";
    const text answer = orvo::sale(u"127.0.0.1", port_text(), u"12300", u"15000", kKey, print, 32);
    ASSERT_NE(answer.find(u"\"sum\":12300,\"cash\":15000,\"change\":2700"), text::npos)
        << orvo::detail::to_utf8(answer);
    const text n = transaction_number(answer);

    const text shifts = orvo::get_shifts(u"127.0.0.1", port_text(), kKey);
    ASSERT_NE(shifts.find(
                  u"\"number\":2,\"cashier\":2,\"opened\":\"2026-12-15T08:58:03\",\"closed\":null"),
              text::npos);
    EXPECT_NE(orvo::get_shift_sales(u"127.0.0.1", port_text(), u"2", kKey)
                  .find(u"{\"transaction\":" + n +
                        u",\"name\":\"Продажа\",\"quantity\":1,\"price\":12300"),
              text::npos);
    EXPECT_NE(orvo::get_shift_cheques(u"127.0.0.1", port_text(), u"2", kKey)
                  .find(u"\"transaction\":" + n + u","),
              text::npos);
    EXPECT_EQ(orvo::get_shift_sales(u"127.0.0.1", port_text(), u"1", kKey)
                  .find(u"\"transaction\":" + n + u","),
              text::npos);
    // Kept as sent: wrapped at 32 characters with CR LF.
    EXPECT_NE(orvo::get_transaction(u"127.0.0.1", port_text(), n, kKey)
                  .find(u"\"sum\":12300,\"cash\":15000,\"change\":2700,\"print\":"
                        u"\"Спасибо за покупку! Приходите к \\r\\nнам ещё, ждём вас снова\"}"),
              text::npos);
}

// Each of the client's ten paths is found, and nothing that only resembles one.
TEST(api_paths_test, finds_the_ten_paths_of_the_clients_table) {
    using orvo::operation;
    const std::string most(orvo::standin::kMaxNumberDigits, '9');
    const struct {
        std::string target;
        std::optional<operation> what;
        std::uint64_t number;
        std::string path;
    } cases[] = {
        {"/apicheck", operation::check_state, 0, "apicheck"},
        {"/apicheck?key=1", operation::check_state, 0, "apicheck"},
        {"/api/", operation::sale, 0, "api/"},
        {"/api", operation::sale, 0, "api/"},
        {"/dump/table/catalog", operation::catalogs, 0, "dump/table/catalog"},
        {"/dump/table/items", operation::items, 0, "dump/table/items"},
        {"/dump/table/taxes", operation::taxes, 0, "dump/table/taxes"},
        {"/dump/table/cashiers", operation::cashiers, 0, "dump/table/cashiers"},
        {"/dump/table/shifts", operation::shifts, 0, "dump/table/shifts"},
        {"/dump/table/shifts/7/cheques", operation::shift_cheques, 7,
         "dump/table/shifts/7/cheques"},
        {"/dump/table/shifts/0/sales", operation::shift_sales, 0, "dump/table/shifts/0/sales"},
        {"/dump/transaction/" + most, operation::transaction, 999999999999999999u,
         "dump/transaction/" + most},
        {"/dump/transaction/" + most + "9", std::nullopt, 0, ""},  // one digit too many
        {"/dump/transaction/", std::nullopt, 0, ""},
        {"/dump/transaction/+5", std::nullopt, 0, ""},
        {"/dump/transaction/5 ", std::nullopt, 0, ""},
        {"/dump/table/shifts//sales", std::nullopt, 0, ""},
        {"/dump/table/shifts/5/sales/", std::nullopt, 0, ""},
        {"/dump/table/shifts/", std::nullopt, 0, ""},
        {"/api//", std::nullopt, 0, ""},
        {"/apicheck/", std::nullopt, 0, ""},
        {"/APICHECK", std::nullopt, 0, ""},
        {"apicheck", std::nullopt, 0, ""},
        {"/", std::nullopt, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto found = orvo::standin::find_route(c.target);
        ASSERT_EQ(found.has_value(), c.what.has_value());
        if (!found) continue;
        EXPECT_EQ(found->what, *c.what);
        EXPECT_EQ(found->number, c.number);
        EXPECT_EQ(found->path, c.path);
    }
}

}  // namespace
