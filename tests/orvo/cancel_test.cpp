// A stop request ends a call in every phase of its exchange with
// orvo::cancelled, long before any wait of its own would end.
#include "platform/sockets.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "event.h"
#include "expect_failure.h"
#include "fake_register.h"
#include "full_listener.h"
#include "operations/exchange.h"

namespace {

using namespace std::chrono_literals;
using orvo::test::action;
using orvo::test::event;
using orvo::test::fake_register;
using orvo::test::full_listener;

// Far below the idle wait (60 s) and the system's connect attempt (minutes),
// far above the 100 ms a stop may take.
constexpr auto kPromptly = 2s;
// How long the exchange may take to reach the moment of its stop.
constexpr auto kReachLimit = 60s;

// Stand-ins for the system's name lookup. A lookup function carries no
// context, so they share this state; tests run one at a time.
struct lookup_state {
    event entered;
    event released;
    event left;
};
lookup_state* current_lookup = nullptr;

int held_lookup(const char*, const char* service, const addrinfo* hints, addrinfo** found) {
    lookup_state& state = *current_lookup;
    state.entered.set();
    state.released.wait(60s);
    const int rc = getaddrinfo("127.0.0.1", service, hints, found);
    state.left.set();
    return rc;
}

int quick_lookup(const char*, const char* service, const addrinfo* hints, addrinfo** found) {
    const int rc = getaddrinfo("127.0.0.1", service, hints, found);
    current_lookup->entered.set();
    return rc;
}

// One exchange on a thread of its own, to be stopped from the test's.
class running_exchange {
public:
    running_exchange(std::u16string address, std::vector<std::u16string> fields,
                     orvo::detail::name_lookup lookup)
        : address_(std::move(address)), fields_(std::move(fields)) {
        watch_.request_sent = [this](std::string_view) { request_sent_.set(); };
        watch_.head_received = [this](const orvo::answer_head&) { head_received_.set(); };
        options_.stop = stop_.get_token();
        options_.watch = &watch_;
        options_.lookup = lookup;
    }

    void start() {
        thread_ = std::jthread([this] {
            try {
                orvo::detail::exchange(address_, fields_, options_);
            } catch (const orvo::cancelled& e) {
                cancelled_ = true;
                request_went_out_ = e.request_went_out();
            } catch (const std::exception& e) {
                other_error_ = e.what();
            }
            done_.set();
        });
    }

    void stop() { stop_.request_stop(); }

    // After stop(): did the call end in orvo::cancelled, promptly?
    void expect_cancelled_promptly() {
        ASSERT_TRUE(done_.wait(kPromptly))
            << "still running " << kPromptly.count() << " s after the stop";
        EXPECT_TRUE(cancelled_) << "ended otherwise: " << other_error_;
    }
    bool request_went_out() const { return request_went_out_; }

    event request_sent_;
    event head_received_;

private:
    std::u16string address_;
    std::vector<std::u16string> fields_;
    orvo::observer watch_;
    orvo::detail::exchange_options options_;
    std::stop_source stop_;
    event done_;
    bool cancelled_ = false;
    bool request_went_out_ = false;
    std::string other_error_;
    std::jthread thread_;
};

std::u16string at(const std::u16string& host, const std::u16string& port) {
    return u"http://" + host + u":" + port + u"/apicheck";
}

enum class moment { before_the_call, lookup_entered, request_sent, request_read, head_received };

// Each phase: the register's script (or a port that never answers), and the
// moment that shows the exchange got there.
struct phase_case {
    const char* name;
    const char16_t* host;  // a name goes to the lookup stand-in
    orvo::detail::name_lookup lookup;
    bool unanswered_port;
    std::vector<action> script;
    std::vector<std::u16string> fields;
    moment when;
    bool request_went_out;  // as the cancel tells it
};

void PrintTo(const phase_case& c, std::ostream* os) { *os << c.name; }

// Large enough to fill the socket's buffers; made only by the case that sends it.
constexpr std::size_t kHugePrintUnits = 32u << 20;
const std::vector<std::u16string> kKey = {u"key="};

const phase_case kPhases[] = {
    {"before_the_call",
     u"127.0.0.1",
     ::getaddrinfo,
     false,
     {},
     kKey,
     moment::before_the_call,
     false},
    {"looking_up_the_name",
     u"register.test",
     held_lookup,
     false,
     {},
     kKey,
     moment::lookup_entered,
     false},
    {"connecting", u"register.test", quick_lookup, true, {}, kKey, moment::lookup_entered, false},
    {"sending_to_a_register_that_does_not_read",
     u"127.0.0.1",
     ::getaddrinfo,
     false,
     {action::pause(60s)},
     {u"print=", u"key="},
     moment::request_sent,
     false},
    {"sending_to_a_register_that_stopped_reading",
     u"127.0.0.1",
     ::getaddrinfo,
     false,
     {action::read_part(1), action::pause(60s)},
     {u"print=", u"key="},
     moment::request_read,
     true},
    {"waiting_for_the_status_line",
     u"127.0.0.1",
     ::getaddrinfo,
     false,
     {action::read_request(), action::hold()},
     kKey,
     moment::request_read,
     true},
    {"waiting_in_the_head",
     u"127.0.0.1",
     ::getaddrinfo,
     false,
     {action::read_request(), action::send("HTTP/1.1 200 OK\r\nContent-"), action::hold()},
     kKey,
     moment::request_read,
     true},
    {"reading_the_body",
     u"127.0.0.1",
     ::getaddrinfo,
     false,
     {action::read_request(), action::send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc"),
      action::hold()},
     kKey,
     moment::head_received,
     true},
    {"reading_a_chunked_body",
     u"127.0.0.1",
     ::getaddrinfo,
     false,
     {action::read_request(),
      action::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc"),
      action::hold()},
     kKey,
     moment::head_received,
     true},
};

class cancel_test : public testing::TestWithParam<phase_case> {
protected:
    void SetUp() override { current_lookup = &lookup; }
    void TearDown() override {
        // A held lookup ends now; nothing is made of its late result.
        lookup.released.set();
        if (lookup.entered.is_set() && GetParam().lookup == held_lookup) {
            EXPECT_TRUE(lookup.left.wait());
        }
        current_lookup = nullptr;
    }

    // Returns once the exchange has reached the case's moment.
    void until_there(running_exchange& run) {
        switch (GetParam().when) {
        case moment::before_the_call: return;
        case moment::lookup_entered: ASSERT_TRUE(lookup.entered.wait()); return;
        // Encoding the huge print takes seconds, and far longer on a loaded
        // machine.
        case moment::request_sent: ASSERT_TRUE(run.request_sent_.wait(kReachLimit)); return;
        case moment::request_read: ASSERT_TRUE(fake.wait_for_requests(1, kReachLimit)); return;
        case moment::head_received: ASSERT_TRUE(run.head_received_.wait()); return;
        }
    }

    lookup_state lookup;
    fake_register fake;
    full_listener unanswered;
};

TEST_P(cancel_test, ends_promptly_with_cancelled) {
    const phase_case& c = GetParam();
    if (!c.script.empty()) fake.script(c.script);
    const std::u16string port = c.unanswered_port ? unanswered.port_text() : fake.port_text();
    std::vector<std::u16string> fields = c.fields;
    if (fields.front() == u"print=") fields.front().append(kHugePrintUnits, u'a');
    running_exchange run(at(c.host, port), std::move(fields), c.lookup);
    if (c.when == moment::before_the_call) run.stop();
    run.start();
    until_there(run);
    if (c.when != moment::before_the_call) run.stop();
    run.expect_cancelled_promptly();
    // Where the register may have taken part of the request, the stop says
    // so; a stop right after request_sent may come before or after the first
    // byte.
    if (c.request_went_out || c.when != moment::request_sent) {
        EXPECT_EQ(run.request_went_out(), c.request_went_out);
    }
    if (c.when == moment::lookup_entered) {
        EXPECT_FALSE(lookup.left.is_set() && c.lookup == held_lookup);
    }
    if (c.when < moment::request_sent) {
        EXPECT_TRUE(fake.requests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(phases, cancel_test, testing::ValuesIn(kPhases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Each operation hands its stop on: stopped before, it connects nowhere.
struct operation_case {
    const char* name;
    std::function<void(const std::u16string& port, std::stop_token stop)> call;
};

void PrintTo(const operation_case& c, std::ostream* os) { *os << c.name; }

// clang-format off
const operation_case kOperations[] = {
    {"post_request",
     [](auto& port, auto stop) { orvo::post_request(at(u"127.0.0.1", port), {u"key="}, stop); }},
    {"check_state", [](auto& port, auto stop) { orvo::check_state(u"127.0.0.1", port, u"", stop); }},
    {"sale",
     [](auto& port, auto stop) { orvo::sale(u"127.0.0.1", port, u"1", u"2", u"", u"p", 32, stop); }},
    {"get_catalogs", [](auto& port, auto stop) { orvo::get_catalogs(u"127.0.0.1", port, u"", stop); }},
    {"get_items", [](auto& port, auto stop) { orvo::get_items(u"127.0.0.1", port, u"", stop); }},
    {"get_taxes", [](auto& port, auto stop) { orvo::get_taxes(u"127.0.0.1", port, u"", stop); }},
    {"get_cashiers", [](auto& port, auto stop) { orvo::get_cashiers(u"127.0.0.1", port, u"", stop); }},
    {"get_shifts", [](auto& port, auto stop) { orvo::get_shifts(u"127.0.0.1", port, u"", stop); }},
    {"get_shift_cheques",
     [](auto& port, auto stop) { orvo::get_shift_cheques(u"127.0.0.1", port, u"1", u"", stop); }},
    {"get_shift_sales",
     [](auto& port, auto stop) { orvo::get_shift_sales(u"127.0.0.1", port, u"1", u"", stop); }},
    {"get_transaction",
     [](auto& port, auto stop) { orvo::get_transaction(u"127.0.0.1", port, u"1", u"", stop); }},
};
// clang-format on

class stopped_operation_test : public testing::TestWithParam<operation_case> {};

TEST_P(stopped_operation_test, ends_in_cancelled_without_a_request) {
    fake_register fake;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW_MSG(GetParam().call(fake.port_text(), stop.get_token()), orvo::cancelled,
                     "Operation cancelled");
    EXPECT_FALSE(fake.wait_for_requests(1, 100ms));
}

INSTANTIATE_TEST_SUITE_P(operations, stopped_operation_test, testing::ValuesIn(kOperations),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
