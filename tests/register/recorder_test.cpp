// The recorder inside the test's process, against a register of the test's
// own on 127.0.0.1: its time limit, counted from a request's arrival, and
// the addresses --record-from takes.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <orvo/common/usage_error.h>
#include "fake_register.h"
#include "recording/recorder.h"
#include "recording/register_url.h"
#include "scratch_folder.h"
#include "test_sockets.h"

namespace {

using namespace orvo::test;
using namespace std::chrono_literals;
using orvo::standin::forward_outcome;
using orvo::standin::recorded_answers;
using orvo::standin::recorder;
using clock_type = std::chrono::steady_clock;

struct ended_forward {
    forward_outcome outcome;
    clock_type::duration took;
};

// Forwards apicheck count times at once through a recorder of workers
// threads and the limit, and runs the io thread until every one ended.
std::vector<ended_forward> forward_all(std::uint16_t port, std::size_t count, std::size_t workers,
                                       clock_type::duration limit) {
    const scratch_folder data;
    boost::asio::io_context io(1);
    // As the stand-in's listener does, it keeps the loop from running out
    // while the forwards are away on their threads.
    auto busy = boost::asio::make_work_guard(io);
    std::vector<ended_forward> ended;
    {
        recorder r(io.get_executor(), "http://127.0.0.1:" + std::to_string(port) + "/",
                   recorded_answers(data.path().string()), workers, limit);
        const auto start = clock_type::now();
        for (std::size_t i = 0; i < count; ++i)
            r.forward("apicheck", {u"key=k"}, [&](forward_outcome out) {
                ended.push_back({std::move(out), clock_type::now() - start});
                if (ended.size() == count) busy.reset();
            });
        io.run();
    }
    return ended;
}

TEST(recorder_test, a_silent_register_gets_a_504_at_the_time_limit) {
    const net::socket_handle silent = net::tcp_socket();  // connections wait in its backlog
    const std::uint16_t port = net::bind_loopback(silent, 0);
    net::listen_on(silent, 16);
    const std::vector<ended_forward> ended = forward_all(port, 1, 1, 700ms);
    ASSERT_EQ(ended.size(), 1u);
    const forward_outcome& out = ended[0].outcome;
    EXPECT_EQ(out.reply.status, 504u);
    EXPECT_EQ(out.reply.body, "Forwarding to http://127.0.0.1:" + std::to_string(port) +
                                  "/apicheck failed: no whole answer within 700 ms\n");
    EXPECT_EQ(out.note, "forwarding failed: no whole answer within 700 ms");
    EXPECT_GE(ended[0].took, 700ms);
    EXPECT_LT(ended[0].took, 700ms + 2s);
}

// The limit counts from the request's arrival: one that waited in line for
// the only worker still ends at its own limit, not a limit after its start.
TEST(recorder_test, the_wait_in_line_counts_against_the_limit) {
    const net::socket_handle silent = net::tcp_socket();
    const std::uint16_t port = net::bind_loopback(silent, 0);
    net::listen_on(silent, 16);
    const std::vector<ended_forward> ended = forward_all(port, 2, 1, 1s);
    ASSERT_EQ(ended.size(), 2u);
    for (const ended_forward& e : ended) {
        EXPECT_EQ(e.outcome.reply.status, 504u);
        EXPECT_GE(e.took, 1s);
        EXPECT_LT(e.took, 1800ms);  // not sent at all once its time had passed in line
    }
}

TEST(recorder_test, an_answer_within_the_limit_passes) {
    fake_register slow;
    slow.script({action::read_request(), action::pause(300ms),
                 action::send(http_answer("HTTP/1.1 200 OK", "{}", "application/json")),
                 action::close()});
    const std::vector<ended_forward> ended = forward_all(slow.port(), 1, 1, 2s);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].outcome.reply.status, 200u);
    EXPECT_EQ(ended[0].outcome.reply.content_type, "application/json");
    EXPECT_EQ(ended[0].outcome.reply.body, "{}");
    EXPECT_EQ(ended[0].outcome.note, "forwarded, saved");
    EXPECT_GE(ended[0].took, 300ms);
}

// What a register's answer holds that cannot be passed on is a 502 naming it.
TEST(recorder_test, an_answer_that_cannot_be_passed_on_is_a_502) {
    const struct {
        const char* raw;
        const char* reason;
    } cases[] = {
        {"HTTP/1.1 101 Switching Protocols\r\n\r\n", "no status from 200 to 599"},
        {"HTTP/1.1 600 Odd\r\nContent-Length: 0\r\n\r\n", "'HTTP/1.1 600 Odd' holds no status"},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\rSet-Cookie: a\r\nContent-Length: 0\r\n\r\n",
         "Content-Type holds a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        fake_register odd;
        odd.answer(c.raw);
        const std::vector<ended_forward> ended = forward_all(odd.port(), 1, 1, 5s);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].outcome.reply.status, 502u);
        EXPECT_NE(ended[0].outcome.reply.body.find(c.reason), std::string::npos)
            << ended[0].outcome.reply.body;
    }
}

TEST(register_url_test, takes_http_host_and_port) {
    const struct {
        const char* given;
        const char* url;  // none: a usage error
    } cases[] = {
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"http://[::1]:1/", "http://[::1]:1/"},
        {"http://kkm.local:65535/", "http://kkm.local:65535/"},
        {"http://127.0.0.1:0/", nullptr},
        {"http://127.0.0.1:65536/", nullptr},
        {"http://127.0.0.1/", nullptr},
        {"http://127.0.0.1:/", nullptr},
        {"127.0.0.1:8080", nullptr},
        {"https://127.0.0.1:8080/", nullptr},
        {"http://127.0.0.1:8080/api/", nullptr},
        {"http://127.0.0.1:8080/?x=1", nullptr},
        {"http://::1:8080/", nullptr},
        {"http://user@host:8080/", nullptr},
        {"http://a b:8080/", nullptr},
        {"http://:8080/", nullptr},
        {"http://ккм:8080/", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        if (c.url) {
            EXPECT_EQ(orvo::standin::register_url(c.given), c.url);
            continue;
        }
        try {
            orvo::standin::register_url(c.given);
            ADD_FAILURE() << "taken";
        } catch (const orvo::common::usage_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + c.given + "'"),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
