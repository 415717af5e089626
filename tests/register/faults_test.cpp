// Each fault kind as the client sees it, the rules' syntax, and the control path.
#include <chrono>
#include <cstdio>
#include <stop_token>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <orvo/common/usage_error.h>
#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "faults/fault_rules.h"
#include "standin_fixture.h"
#include "state/api_paths.h"
#include "test_sockets.h"
#include "text/text.h"

namespace {

using namespace orvo::test;
using orvo::text;
using namespace std::chrono_literals;

// The encoded form of kKey, for requests put together by hand. Calls through the client take kKey
// itself and leave the encoding to it.
const std::string kKeyField = "key=k3y+%2B%26%3D%D0%9A%D0%BB%D1%8E%D1%87";

// Looks at the same table from two sides: items() goes through the client library and gives the
// text a user would see, raw_items() goes round it and gives the bytes on the wire, head included.
// A fault that the client hides can only be seen the second way.
class standin_faults_test : public standin_test {
protected:
    static text items() { return orvo::get_items(u"127.0.0.1", port_text(), kKey); }
    static std::string raw_items() {
        return raw_exchange(port_, form_post("/dump/table/items",
                                             "key=k3y+%2B%26%3D%D0%9A%D0%BB%D1%8E%D1%87"))
            .bytes;
    }
};

struct answer_fault {
    const char* rule;
    // What items() returns. These faults come back as text for the user and not as exceptions.
    text expected;
};

// The faults whose answer the client explains or shows.
const answer_fault kAnswers[] = {
    {"dump/table/items=refuse:-6", u"Принтер не готов, проверить бумагу"},
    {"dump/table/items=refuse:-150", u"ККМ заблокирован ОФД, см документацию ОФД (-100)"},
    {"dump/table/items=refuse:-200", u""},
    {"dump/table/items=status:404", u"HTTP/1.1 404 Not Found"},
    {"dump/table/items=status:503", u"HTTP/1.1 503 Service Unavailable"},
    {"*=status:302", u"HTTP/1.1 302 Found"},
};

TEST_F(standin_faults_test, refuses_and_fails_as_the_rule_says) {
    for (const answer_fault& c : kAnswers) {
        SCOPED_TRACE(c.rule);
        // Each call replaces the rules set before it, so a case does not inherit the fault of the
        // previous one.
        faults({c.rule});
        EXPECT_EQ(items(), c.expected);
    }
}

TEST_F(standin_faults_test, a_refusal_that_is_no_number_fails_in_the_client) {
    // The rule takes any code, even one that is no number. The failure arises in the client, when
    // it tries to turn the code into an integer.
    faults({"dump/table/items=refuse:abc"});
    try {
        items();
        FAIL() << "no failure";
    } catch (const orvo::conversion_error& e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid integer value");
    }
}

// The framings change nothing of the text the client puts together.
TEST_F(standin_faults_test, framing_faults_keep_the_text) {
    // The text to compare with, fetched before this test sets a rule.
    const text plain = items();
    // Covers each way an answer can be cut up, delayed or encoded. The charset rules change the
    // bytes of the body as well, so an equal text means that the client decoded by the charset the
    // answer names.
    for (const char* rule :
         {"dump/table/items=chunked", "dump/table/items=chunked:7", "dump/table/items=close",
          "dump/table/items=drip:4000", "dump/table/items=charset:windows-1251",
          "dump/table/items=charset:UTF-16BE", "dump/table/items=delay:0.2"}) {
        SCOPED_TRACE(rule);
        faults({rule});
        EXPECT_EQ(items(), plain);
    }
}

TEST_F(standin_faults_test, framing_faults_on_the_wire) {
    struct wire_case {
        const char* rule;
        const char* present;
        const char* absent;
    };
    // With chunks of 7 the first one is exactly [{"id": and its size line is "7". Chunked and
    // close answers must carry no Content-Length, as the end is told by the framing or by the
    // closing. In windows-1251 the UTF-8 bytes of "Чай" must be gone.
    const wire_case cases[] = {
        {"*=chunked:7", "Transfer-Encoding: chunked\r\n\r\n7\r\n[{\"id\":\r\n", "Content-Length"},
        {"*=close", "Connection: close\r\n", "Content-Length"},
        {"*=charset:windows-1251", "charset=windows-1251\r\n", "Чай"},
    };
    for (const wire_case& c : cases) {
        SCOPED_TRACE(c.rule);
        faults({c.rule});
        const std::string answer = raw_items();
        EXPECT_NE(answer.find(c.present), std::string::npos) << answer;
        EXPECT_EQ(answer.find(c.absent), std::string::npos) << answer;
    }
    // The rules are cleared to measure the plain body first. Chunk sizes are written in
    // hexadecimal: a body of 300 bytes has the size line "12C".
    faults({});
    char size[16];
    std::snprintf(size, sizeof size, "%zX", body_of(raw_items()).size());
    faults({"*=chunked"});  // below 4096 bytes: one chunk
    EXPECT_NE(raw_items().find("\r\n\r\n" + std::string(size) + "\r\n[{"), std::string::npos);
}

TEST_F(standin_faults_test, delay_and_drip_take_their_time) {
    // Counts the head too, as the rate applies to the whole answer. At 2000 bytes a second, 1000
    // bytes take 500 ms, and the test asks for 100 ms less to allow for timing. The sum is
    // unsigned, so it needs an answer of at least 200 bytes to stay above zero.
    const std::size_t bytes = raw_items().size();
    const struct {
        const char* rule;
        std::chrono::milliseconds at_least;
    } cases[] = {
        {"dump/table/items=delay:0.4", 400ms},
        {"dump/table/items=drip:2000", std::chrono::milliseconds(bytes * 1000 / 2000 - 100)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        faults({c.rule});
        const auto start = std::chrono::steady_clock::now();
        items();
        // Only a lower limit is checked: a busy machine may take longer without anything being
        // wrong.
        EXPECT_GE(std::chrono::steady_clock::now() - start, c.at_least);
    }
}

// The bytes that came by a moment are at most those due by then, counted
// from before the request went out, and not far fewer.
TEST_F(standin_faults_test, drip_sends_its_rate_a_second) {
    for (const int rate : {15, 19}) {  // both once sent at 10 a second
        SCOPED_TRACE(rate);
        faults({"dump/table/items=drip:" + std::to_string(rate)});
        // A socket of its own instead of raw_exchange, because the bytes have to be counted while
        // they arrive and not when the answer is complete.
        const net::socket_handle client = net::tcp_socket();
        net::connect_loopback(client, port_);
        const std::string request = form_post("/dump/table/items", kKeyField);
        const auto start = std::chrono::steady_clock::now();
        net::send_some(client.get(), request.data(), request.size());
        // Set after the request has gone out. From here a read without data returns at once, and
        // the loop can keep to its time.
        net::set_nonblocking(client);
        std::size_t received = 0;
        char buffer[4096];
        const auto stop = start + 1500ms;
        for (auto now = start; now < stop; now = std::chrono::steady_clock::now()) {
            pollfd p{client.get(), POLLIN, 0};
            // Waits 10 ms at most, so the loop looks at the clock often enough to stop close to
            // 1.5 s even when no byte comes.
            net::poll_sockets(&p, 1, 10);
            const std::ptrdiff_t n = net::receive_some(client.get(), buffer, sizeof buffer);
            if (n > 0) received += static_cast<std::size_t>(n);
        }
        // Read again after the loop, which may overrun 1.5 s a little; bytes that came in that
        // time are then allowed for.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The first byte is due at once, hence the 1. At 15 a second and 1.5 s the limits are 23.5
        // and 21.25, so 22 or 23 bytes pass; at 19 they are 29.5 and 26.65. A rate of 10 would
        // bring about 16 and fail both.
        EXPECT_LE(received, 1 + rate * seconds);
        EXPECT_GE(received, 1 + rate * 1.5 * 0.9);
    }
}

TEST_F(standin_faults_test, cut_sends_half_the_body) {
    const std::string whole = body_of(raw_items());
    faults({"dump/table/items=cut"});
    const std::string answer = raw_items();
    EXPECT_NE(answer.find("Content-Length: " + std::to_string(whole.size())), std::string::npos);
    // The head still promises the whole length while the body stops at half of it, rounded down:
    // of 301 bytes, 150 are sent.
    EXPECT_EQ(body_of(answer), whole.substr(0, whole.size() / 2));
    // The client takes a body cut short of its length for the broken answer it is.
    try {
        items();
        ADD_FAILURE() << "a cut answer was taken whole";
    } catch (const orvo::connection_closed& e) {
        EXPECT_EQ(e.message(), "Connection Closed Gracefully.");
    }
}

// A table grows by whole elements as far as they fit, then by spaces before
// its bracket; any other answer by spaces after it: exactly the size asked.
TEST_F(standin_faults_test, size_makes_an_answer_exactly_that_long) {
    const std::string table = body_of(raw_items());
    // The table without its brackets, which is what gets repeated: for "[1,2]" it is "1,2".
    const std::string inner = table.substr(1, table.size() - 2);
    const std::string state = body_of(raw_exchange(port_, form_post("/apicheck", kKeyField)).bytes);
    // Builds the expected body: the table without its closing bracket, the inner text again for
    // each repetition with a comma before it, then the spaces and the bracket. From "[1,2]", one
    // repetition gives "[1,2,1,2]" and three spaces give "[1,2   ]".
    const auto with = [](const std::string& start, std::size_t elements, std::size_t spaces,
                         const std::string& inner_text) {
        std::string out = start.substr(0, start.size() - 1);
        for (std::size_t i = 0; i < elements; ++i) out += "," + inner_text;
        return out + std::string(spaces, ' ') + "]";
    };
    // One more repetition costs the inner text and a comma. For the 5 bytes of "[1,2]" that is 4:
    // size 8 has room for spaces only and size 9 takes the repetition. For 100000, 99995 / 4 gives
    // 24998 repetitions and 3 spaces. A size below the answer's own leaves it as it is, never cut.
    const struct {
        const char* name;
        const char* path;
        std::size_t size;
        std::string body;
    } cases[] = {
        {"a table one byte shorter", "/dump/table/items", table.size() - 1, table},
        {"a table as long", "/dump/table/items", table.size(), table},
        {"a table one byte longer", "/dump/table/items", table.size() + 1,
         with(table, 0, 1, inner)},
        {"one byte short of an element", "/dump/table/items", table.size() + inner.size(),
         with(table, 0, inner.size(), inner)},
        {"room for an element", "/dump/table/items", table.size() + inner.size() + 1,
         with(table, 1, 0, inner)},
        {"elements and spaces", "/dump/table/items", 100000,
         with(table, (100000 - table.size()) / (inner.size() + 1),
              (100000 - table.size()) % (inner.size() + 1), inner)},
        {"an object one byte longer", "/apicheck", state.size() + 1, state + " "},
        {"an object longer", "/apicheck", 1000, state + std::string(1000 - state.size(), ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        faults({"*=size:" + std::to_string(c.size)});
        const std::string answer = raw_exchange(port_, form_post(c.path, kKeyField)).bytes;
        EXPECT_EQ(body_of(answer), c.body);
        // The length in the head must be that of the grown body, or the client would stop reading
        // early.
        EXPECT_NE(answer.find("Content-Length: " + std::to_string(c.body.size()) + "\r\n"),
                  std::string::npos);
    }
    faults({"*=size:1000"});  // a refusal keeps its code
    EXPECT_EQ(body_of(raw_exchange(port_, form_post("/apicheck", "key=wrong")).bytes), "-1");
}

// 64 MiB, the most the rule takes, is the most the client takes.
TEST_F(standin_faults_test, size_reaches_what_the_client_accepts) {
    faults({"*=size:67108864"});
    // The rule counts bytes of the body, so the text is turned back into UTF-8 before it is
    // measured; its own size counts UTF-16 units, of which Cyrillic needs fewer.
    EXPECT_EQ(orvo::detail::to_utf8(items()).size(), 67108864u);
}

TEST(size_fault_test, builds_an_answer_once_for_every_client) {
    const auto rule = orvo::standin::parse_fault_rule("*=size:100000");
    const orvo::standin::answer table = orvo::standin::json_answer("[1,2,3]");
    const orvo::standin::delivery first = rule.behaviour->deliver(table);
    const orvo::standin::delivery second = rule.behaviour->deliver(table);
    ASSERT_EQ(first.body->size(), 100000u);
    // Compares pointers, not contents. Both deliveries are still held here, so equal addresses
    // mean one buffer and not a freed one used again.
    EXPECT_EQ(first.body, second.body);  // the same bytes, shared
    const orvo::standin::delivery other =
        rule.behaviour->deliver(orvo::standin::json_answer("[4]"));
    EXPECT_NE(other.body, first.body);
    // Asked for the first table again after another answer came between, the rule still hands out
    // the first buffer.
    EXPECT_EQ(rule.behaviour->deliver(table).body, first.body);
}

TEST_F(standin_faults_test, reset_is_a_reset_to_the_client) {
    // A client on Linux sees the reset of the stand-in under Wine.
    if (under_wine()) GTEST_SKIP() << "Wine's sockets read a reset as an orderly close";
    faults({"dump/table/items=reset"});
    try {
        items();
        FAIL() << "no failure";
    } catch (const orvo::socket_error& e) {
        // The same number is expected wherever the test runs, and not the platform's own error
        // number.
        EXPECT_EQ(e.code(), 10054);
    }
}

TEST_F(standin_faults_test, silent_never_answers) {
    faults({"dump/table/items=silent"});
    // Declared before the thread that uses it. The jthread is joined when it is destroyed, which
    // happens before the stop source goes.
    std::stop_source stop;
    bool sent = false;
    orvo::observer watch;
    watch.request_sent = [&](std::string_view) { sent = true; };
    watch.head_received = [](const orvo::answer_head&) { ADD_FAILURE() << "an answer came"; };
    // get_items blocks on this thread, so the stop has to come from another. Half a second leaves
    // time for the request to go out first.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(500ms);
        stop.request_stop();
    });
    EXPECT_THROW(orvo::get_items(u"127.0.0.1", port_text(), kKey, stop.get_token(), watch),
                 orvo::cancelled);
    // Shows that the call was cancelled while waiting for an answer, and not before it had sent
    // anything.
    EXPECT_TRUE(sent);
}

// "*" in a path stands for a number: what only resembles one of the ten
// paths is outside them, and no such rule decides it.
TEST(fault_rule_test, a_star_in_a_path_matches_a_number_only) {
    const auto rule = orvo::standin::parse_fault_rule("dump/table/shifts/*/sales=cut");
    // The longest number a path may hold. It matches, and with one more digit it no longer does.
    const std::string most(orvo::standin::kMaxNumberDigits, '9');
    for (const std::string& path : std::vector<std::string>{"dump/table/shifts/0/sales",
                                                            "dump/table/shifts/" + most + "/sales"})
        EXPECT_TRUE(rule.matches(path)) << path;
    // A letter, nothing at all, a sign, a digit too many and an extra level: each resembles the
    // path, but none has one plain number in the place of the star.
    for (const std::string& path : std::vector<std::string>{
             "dump/table/shifts/r/sales", "dump/table/shifts//sales", "dump/table/shifts/-1/sales",
             "dump/table/shifts/" + most + "9/sales", "dump/table/shifts/1/2/sales"})
        EXPECT_FALSE(rule.matches(path)) << path;
}

TEST_F(standin_faults_test, the_first_matching_rule_wins) {
    // Order alone decides, not how exact a rule is. Sales of shift 7 meet the first rule and
    // cheques of shift 2 the second; cheques of shift 3 fall through to "*". So does apicheck,
    // although a rule of its own follows, because "*" stands before it.
    faults({"dump/table/shifts/*/sales=refuse:-5", "dump/table/shifts/2/cheques=refuse:-6",
            "*=refuse:-11", "apicheck=refuse:-99"});
    EXPECT_EQ(orvo::get_shift_sales(u"127.0.0.1", port_text(), u"7", kKey),
              u"Низкий заряд батареи ккм, зарядить ККМ");
    EXPECT_EQ(orvo::get_shift_cheques(u"127.0.0.1", port_text(), u"2", kKey),
              u"Принтер не готов, проверить бумагу");
    EXPECT_EQ(orvo::get_shift_cheques(u"127.0.0.1", port_text(), u"3", kKey),
              u"Смена открыта другим кассиром, закрыть смену");
    EXPECT_EQ(orvo::check_state(u"127.0.0.1", port_text(), kKey),
              u"Смена открыта другим кассиром, закрыть смену");
}

TEST_F(standin_faults_test, a_refusing_rule_records_no_sale) {
    // The list of cheques as it was before the attempt. It is fetched again afterwards and has to
    // be the same byte for byte, which shows that the refused sale left no trace.
    const std::string before =
        body_of(raw_exchange(port_, form_post("/dump/table/shifts/2/cheques",
                                              "key=k3y+%2B%26%3D%D0%9A%D0%BB%D1%8E%D1%87"))
                    .bytes);
    faults({"api/=refuse:-6"});
    EXPECT_EQ(orvo::sale(u"127.0.0.1", port_text(), u"1", u"1", kKey, u"", 32),
              u"Принтер не готов, проверить бумагу");
    faults({});
    EXPECT_EQ(body_of(raw_exchange(port_, form_post("/dump/table/shifts/2/cheques",
                                                    "key=k3y+%2B%26%3D%D0%9A%D0%BB%D1%8E%D1%87"))
                          .bytes),
              before);
}

TEST_F(standin_faults_test, the_control_path_replaces_the_rules) {
    EXPECT_EQ(set_faults(port_, {"apicheck=refuse:-6", "/api=delay:0.5", "*=chunked"}),
              "apicheck=refuse:-6\napi/=delay:0.5\n*=chunked\n");
    EXPECT_EQ(set_faults(port_, {"dump/table/items=status:404"}), "dump/table/items=status:404\n");
    EXPECT_EQ(items(), u"HTTP/1.1 404 Not Found");
    // No field clears them.
    EXPECT_EQ(set_faults(port_, {}), "");
    EXPECT_NE(items().find(u"Чай"), text::npos);
}

TEST_F(standin_faults_test, a_bad_rule_changes_nothing_and_is_named) {
    set_faults(port_, {"apicheck=refuse:-6"});
    const std::string answer =
        raw_exchange(port_, form_post("/_faults", "rule=*%3Dsilent&rule=apicheck%3Dexplode")).bytes;
    EXPECT_EQ(status_of(answer), 400);
    EXPECT_NE(body_of(answer).find("'apicheck=explode'"), std::string::npos) << answer;
    EXPECT_EQ(set_faults(port_, {"apicheck=refuse:-6"}), "apicheck=refuse:-6\n");
}

TEST_F(standin_faults_test, the_control_path_takes_no_fault) {
    faults({"*=refuse:-6"});
    // If "*" covered the control path too, this would be answered with the refusal instead of the
    // empty list, and no client could take such a rule back.
    EXPECT_EQ(set_faults(port_, {}), "");
}

struct rule_case {
    const char* text;
    const char* written;  // as the stand-in writes it; nullptr: a usage error
};

// Most limits appear from both sides: 16777216 is a good chunk size and 16777217 is not, a delay
// ends at 3600 and a count of times at 1000000000. Being in range is not enough for a status, as
// 299 is refused. "refuse:" with an empty code is a rule, but "refuse" without the colon is none.
const rule_case kRules[] = {
    {"apicheck=refuse:-6", "apicheck=refuse:-6"},
    {"apicheck=refuse:", "apicheck=refuse:"},
    {"/dump/table/items=silent", "dump/table/items=silent"},
    {"api=reset", "api/=reset"},
    {"dump/table/shifts/*/sales=cut", "dump/table/shifts/*/sales=cut"},
    {"dump/transaction/7=close", "dump/transaction/7=close"},
    {"*=chunked", "*=chunked"},
    {"*=chunked:1", "*=chunked:1"},
    {"*=chunked:16777216", "*=chunked:16777216"},
    {"*=delay:0", "*=delay:0"},
    {"*=delay:3600", "*=delay:3600"},
    {"*=delay:0.25", "*=delay:0.25"},
    {"*=drip:1", "*=drip:1"},
    {"*=drip:1073741824", "*=drip:1073741824"},
    {"*=size:67108864", "*=size:67108864"},
    {"*=size:1", "*=size:1"},
    {"*=status:100", "*=status:100"},
    {"*=status:204", "*=status:204"},
    {"*=charset:KOI8-R", "*=charset:KOI8-R"},
    {"api=refuse:-2,times=2", "api/=refuse:-2,times=2"},
    {"*=chunked:7,times=1", "*=chunked:7,times=1"},
    {"*=cut,times=1000000000", "*=cut,times=1000000000"},
    {"apicheck", nullptr},
    {"=silent", nullptr},
    {"nowhere=silent", nullptr},
    {"dump/table/shifts/x/sales=cut", nullptr},
    {"dump/table=cut", nullptr},
    {"apicheck=explode", nullptr},
    {"apicheck=silent:1", nullptr},
    {"apicheck=refuse", nullptr},
    {"apicheck=refuse:a\nb", nullptr},
    {"*=chunked:0", nullptr},
    {"*=chunked:16777217", nullptr},
    {"*=delay", nullptr},
    {"*=delay:-1", nullptr},
    {"*=delay:1e3", nullptr},
    {"*=delay:abc", nullptr},
    {"*=delay:3600.001", nullptr},
    {"*=drip:0", nullptr},
    {"*=drip:1073741825", nullptr},
    {"*=size:67108865", nullptr},
    {"*=size:-1", nullptr},
    {"*=size:0", nullptr},  // can never act
    {"dump/table/shifts/**/sales=cut", nullptr},
    {"dump/table/shifts/1*/sales=cut", nullptr},
    {"dump/transaction/*7=cut", nullptr},
    {"apicheck?x=1=refuse:-2", nullptr},
    {"api/?x=refuse:-2", nullptr},
    {"*=status:99", nullptr},
    {"*=status:600", nullptr},
    {"*=status:299", nullptr},
    {"*=charset:", nullptr},
    {"*=charset:no-such-charset", nullptr},
    {"*=cut,times=0", nullptr},
    {"*=cut,times=1000000001", nullptr},
    {"*=cut,times=", nullptr},
    {"*=cut,times=-1", nullptr},
    {"*=cut,times=1x", nullptr},
    {"*=cut,times=1,times=2", nullptr},
    {"*=cut,Times=1", nullptr},
    {"*=cut,", nullptr},
    {"*=refuse:-2,twice", nullptr},
};

TEST(fault_rule_test, reads_good_rules_and_names_bad_ones) {
    for (const rule_case& c : kRules) {
        SCOPED_TRACE(c.text);
        if (c.written) {
            // Written back and compared as text, which checks path, kind, value and count in one
            // go.
            EXPECT_EQ(orvo::standin::parse_fault_rule(c.text).text(), c.written);
            continue;
        }
        try {
            orvo::standin::parse_fault_rule(c.text);
            ADD_FAILURE() << "no usage error";
        } catch (const orvo::common::usage_error& e) {
            // The message has to quote the whole rule as it was given, so that among several the
            // wrong one can be found.
            EXPECT_NE(std::string(e.what()).find("'" + std::string(c.text) + "'"),
                      std::string::npos)
                << e.what();
        }
    }
}

struct shadow_case {
    std::vector<const char*> rules;
    // Positions in rules, counted from 0 and rising, as the warnings are compared in that order.
    std::vector<std::size_t> shadowed;  // which rules never apply
};

const shadow_case kShadows[] = {
    {{"*=cut", "apicheck=silent", "*=close"}, {1, 2}},
    {{"apicheck=cut", "*=silent"}, {}},
    {{"apicheck=cut", "apicheck=silent"}, {1}},
    {{"api=cut", "/api/=silent"}, {1}},
    {{"dump/table/shifts/*/sales=cut", "dump/table/shifts/2/sales=silent"}, {1}},
    {{"dump/table/shifts/2/sales=cut", "dump/table/shifts/*/sales=silent"}, {}},
    {{"dump/table/shifts/*/sales=cut", "dump/table/shifts/*/cheques=silent"}, {}},
    {{"dump/transaction/*=cut", "dump/transaction/12=silent"}, {1}},
    {{"*=cut,times=1", "apicheck=silent"}, {}},  // it falls away
    {{"*=cut", "apicheck=silent,times=3"}, {1}},
};

TEST(fault_rule_test, warns_of_a_rule_an_earlier_one_shadows) {
    for (const shadow_case& c : kShadows) {
        // The trace reads the first two rules, so each case needs at least two.
        SCOPED_TRACE(c.rules[0] + std::string(" ") + c.rules[1]);
        std::vector<orvo::standin::fault_rule> rules;
        for (const char* rule : c.rules) rules.push_back(orvo::standin::parse_fault_rule(rule));
        const std::vector<std::string> warnings = orvo::standin::shadowed_rules(rules);
        // ASSERT, because the loop uses the index of a warning in c.shadowed: with more warnings
        // than expected it would read past the end.
        ASSERT_EQ(warnings.size(), c.shadowed.size());
        // The warning names the rule by text(), so "/api/=silent" is looked for as "api/=silent".
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_TRUE(warnings[i].starts_with("fault rule '" + rules[c.shadowed[i]].text() +
                                                "' never applies"))
                << warnings[i];
    }
}

}  // namespace
