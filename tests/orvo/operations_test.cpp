/*
 * Makes the public calls against a fake_register and compares the request line and form body it
 * recorded with literal texts, so that a changed path, field order or encoding shows up. Requests
 * are reached in two ways: through named functions such as get_items, and through perform with an
 * operation value. The operation table and base_url are checked without a register.
 */
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <orvo/orvo.h>

#include "fake_register.h"
#include "request_parts.h"

namespace {

using orvo::test::fake_register;
using orvo::test::http_answer;
using orvo::test::request_body;
using orvo::test::request_line;

// The texts are neither trimmed nor checked, so a result does not mean that the address is usable;
// check_state refuses an empty host itself.
TEST(base_url_test, joins_host_and_port_as_typed) {
    EXPECT_EQ(orvo::base_url(u"192.168.0.1", u"8080"), u"http://192.168.0.1:8080/");
    EXPECT_EQ(orvo::base_url(u"", u""), u"http://:/");
    EXPECT_EQ(orvo::base_url(u" h ", u" 80 "), u"http:// h : 80 /");
}

struct operation_case {
    const char* name;
    // Gives functions with different operands one signature, so that a single loop can run them
    // all against the port of the current fake.
    std::function<std::u16string(const std::u16string& host, const std::u16string& port)> call;
    std::string request_line;
    std::string body;
};

// The space in the key shows that it is form-encoded, K 1 becoming K+1. Shift and transaction
// numbers belong in the path and not in the body: shift 7 gives /dump/table/shifts/7/cheques with
// only the key as a field.
const operation_case kNamedCalls[] = {
    {"check_state", [](auto& h, auto& p) { return orvo::check_state(h, p, u"K 1"); },
     "POST /apicheck HTTP/1.0", "key=K+1"},
    {"sale", [](auto& h, auto& p) { return orvo::sale(h, p, u"10", u"20", u"K 1", u"p", 32); },
     "POST /api/ HTTP/1.0", "sale=10&cash=20&print=p&key=K+1"},
    {"get_catalogs", [](auto& h, auto& p) { return orvo::get_catalogs(h, p, u"K 1"); },
     "POST /dump/table/catalog HTTP/1.0", "key=K+1"},
    {"get_items", [](auto& h, auto& p) { return orvo::get_items(h, p, u"K 1"); },
     "POST /dump/table/items HTTP/1.0", "key=K+1"},
    {"get_taxes", [](auto& h, auto& p) { return orvo::get_taxes(h, p, u"K 1"); },
     "POST /dump/table/taxes HTTP/1.0", "key=K+1"},
    {"get_cashiers", [](auto& h, auto& p) { return orvo::get_cashiers(h, p, u"K 1"); },
     "POST /dump/table/cashiers HTTP/1.0", "key=K+1"},
    {"get_shifts", [](auto& h, auto& p) { return orvo::get_shifts(h, p, u"K 1"); },
     "POST /dump/table/shifts HTTP/1.0", "key=K+1"},
    {"get_shift_cheques",
     [](auto& h, auto& p) { return orvo::get_shift_cheques(h, p, u"7", u"K 1"); },
     "POST /dump/table/shifts/7/cheques HTTP/1.0", "key=K+1"},
    {"get_shift_sales", [](auto& h, auto& p) { return orvo::get_shift_sales(h, p, u"5", u"K 1"); },
     "POST /dump/table/shifts/5/sales HTTP/1.0", "key=K+1"},
    {"get_transaction", [](auto& h, auto& p) { return orvo::get_transaction(h, p, u"42", u"K 1"); },
     "POST /dump/transaction/42 HTTP/1.0", "key=K+1"},
};

TEST(operations_test, each_posts_to_its_path_with_key_last) {
    fake_register fake;
    // Set once before the loop, this answer serves each call in it.
    fake.answer(http_answer("HTTP/1.1 200 OK", "answer", "text/plain"));
    for (const auto& op : kNamedCalls) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(op.call(u"127.0.0.1", fake.port_text()), u"answer");
        EXPECT_EQ(request_line(fake.last_request()), op.request_line);
        EXPECT_EQ(request_body(fake.last_request()), op.body);
    }
    // One request for each call: a call that sent its request twice would still satisfy the checks
    // on last_request.
    EXPECT_EQ(fake.requests().size(), std::size(kNamedCalls));
}

// The table names each operation once, with the command names orvo takes.
TEST(operations_test, the_table_holds_each_operation_once) {
    std::set<std::string_view> commands;
    for (const orvo::operation_entry& e : orvo::kOperations) {
        // Compares addresses, not contents: entry_of has to return the row inside kOperations
        // itself. If two rows shared an id, at least one of them would be led to the other and
        // fail here.
        EXPECT_EQ(&orvo::entry_of(e.id), &e);
        commands.insert(e.command);
    }
    EXPECT_EQ(commands,
              (std::set<std::string_view>{"check-state", "catalogs", "items", "taxes", "cashiers",
                                          "shifts", "cheques", "sales", "transaction", "sale"}));
}

// perform reads only the operands its entry names: a number given to a table
// read, or a sale's texts given to a read, go nowhere.
TEST(operations_test, perform_takes_only_the_operands_of_its_kind) {
    fake_register fake;
    // Every operand is filled in, so one used by the wrong operation would appear in its path or
    // body. The print text of one character fits the width of 1, which keeps line breaks out of
    // the expected sale.
    const orvo::operands all{.number = u"9", .sale = u"1", .cash = u"2", .print = u"p", .width = 1};
    const orvo::register_address at{u"127.0.0.1", fake.port_text()};
    orvo::perform(orvo::operation::items, at, u"k", all);
    EXPECT_EQ(request_line(fake.last_request()), "POST /dump/table/items HTTP/1.0");
    EXPECT_EQ(request_body(fake.last_request()), "key=k");
    orvo::perform(orvo::operation::transaction, at, u"k", all);
    EXPECT_EQ(request_line(fake.last_request()), "POST /dump/transaction/9 HTTP/1.0");
    EXPECT_EQ(request_body(fake.last_request()), "key=k");
    orvo::perform(orvo::operation::sale, at, u"k", all);
    EXPECT_EQ(request_body(fake.last_request()), "sale=1&cash=2&print=p&key=k");
}

// An empty print text drops its field altogether, while empty cash and key are still sent as cash=
// and key=. A print text of one space is not empty and goes out as print=+.
TEST(operations_test, field_values_are_sent_unchanged) {
    fake_register fake;
    orvo::sale(u"127.0.0.1", fake.port_text(), u" 1 ", u"", u"", u" ", 32);
    EXPECT_EQ(request_body(fake.last_request()), "sale=+1+&cash=&print=+&key=");
    orvo::sale(u"127.0.0.1", fake.port_text(), u"1=2", u"3&4", u"a\r\nb", u"", 32);
    EXPECT_EQ(request_body(fake.last_request()), "sale=1%3D2&cash=3%264&key=a%0D%0Ab");
}

}  // namespace
