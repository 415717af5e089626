// The stand-in under load and faults of its own: clients that take too long
// to ask or to take the answer, the descriptor limit, and a stop with
// answers under way, each at its edge.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "server.h"
#include "standin_fixture.h"
#include "test_sockets.h"

namespace {

using namespace orvo::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

const std::string kItems = form_post("/dump/table/items", "key=");

std::string scratch_file(const std::string& name) {
    static const scratch_folder folder;
    return (folder / name).string();
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto until = steady::now() + limit;
    while (!done()) {
        if (steady::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::size_t open_descriptors(long pid) {
    const auto folder = fs::path("/proc") / std::to_string(pid) / "fd";
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

net::socket_handle connected(std::uint16_t port) {
    net::socket_handle s = net::tcp_socket();
    net::connect_loopback(s, port);
    return s;
}

void send_text(const net::socket_handle& s, std::string_view text) {
    ASSERT_EQ(net::send_some(s.get(), text.data(), text.size()),
              static_cast<std::ptrdiff_t>(text.size()));
}

// True once the stand-in ended the connection (its end read, or a reset).
bool ended_by_peer(const net::socket_handle& s) {
    pollfd p{s.get(), POLLIN, 0};
    if (net::poll_sockets(&p, 1, 0) == 0) return false;
    char byte;
    const std::ptrdiff_t n = net::peek_some(s.get(), &byte, 1);
    return n == 0 || (n < 0 && net::connection_reset(net::last_error()));
}

// Everything that comes until the stand-in ends the connection.
std::string read_to_end(const net::socket_handle& s) {
    std::string bytes;
    char buffer[65536];
    for (std::ptrdiff_t n; (n = net::receive_some(s.get(), buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

struct journal_entry {
    std::string path;
    std::string status;
    std::uint64_t bytes;
};

std::vector<journal_entry> journal_of(const std::string& file) {
    std::vector<journal_entry> entries;
    std::ifstream in(file);
    const std::regex fields(R"re("path":"([^"]*)",.*"status":(null|\d+),"bytes":(\d+),)re");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, fields)) entries.push_back({m[1], m[2], std::stoull(m[3])});
    }
    return entries;
}

// --- The idle timeout -------------------------------------------------------

// A whole request within the timeout is answered; one that is not whole by
// then, be it idle or slow, is closed without an answer.
TEST(standin_idle_test, a_request_not_whole_within_the_timeout_is_closed) {
    standin_process p({"--port", "0", "-q", "--idle-timeout", "1"});
    const std::string request = form_post("/apicheck", "key=");

    const net::socket_handle in_time = connected(p.port());
    const net::socket_handle idle = connected(p.port());
    const net::socket_handle slow = connected(p.port());
    const auto start = steady::now();
    send_text(in_time, request.substr(0, 20));
    std::size_t slow_sent = 0;  // a byte every 100 ms: its head never ends in time
    bool answered = false;
    while (steady::now() < start + 1500ms) {
        if (!ended_by_peer(slow)) net::send_some(slow.get(), request.data() + slow_sent++, 1);
        if (!answered && steady::now() > start + 600ms) {
            send_text(in_time, request.substr(20));
            EXPECT_EQ(status_of(read_to_end(in_time)), 200);
            answered = true;
        }
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(wait_until([&] { return ended_by_peer(idle) && ended_by_peer(slow); }, 5s));
    EXPECT_GE(steady::now() - start, 1s);
    EXPECT_EQ(read_to_end(idle), "");
    EXPECT_EQ(read_to_end(slow), "");
}

// The timeout counts while the client could take a byte and takes none; the
// stand-in's own pauses (a delay, a drip's pace) do not count.
TEST(standin_idle_test, an_answer_nobody_takes_is_closed_with_the_bytes_that_went_out) {
    const std::string journal = scratch_file("idle-journal");
    fs::remove(journal);
    standin_process p({"--port", "0", "-q", "--idle-timeout", "1", "--journal", journal, "--fault",
                       "dump/table/items=size:67108864", "--fault", "apicheck=drip:150", "--fault",
                       "dump/table/taxes=delay:1.5"});
    const net::socket_handle never_reads = connected(p.port());
    send_text(never_reads, kItems);
    // Its answer takes about 1.5 s, paced or held, longer than the timeout.
    const std::string paced = body_of(raw_exchange(p.port(), form_post("/apicheck", "key=")).bytes);
    EXPECT_NE(paced.find("ККМ готова"), std::string::npos);
    const std::string held = raw_exchange(p.port(), form_post("/dump/table/taxes", "key=")).bytes;
    EXPECT_EQ(status_of(held), 200);

    ASSERT_TRUE(wait_until([&] { return journal_of(journal).size() == 3; }));
    const std::size_t received = read_to_end(never_reads).size();
    for (const journal_entry& e : journal_of(journal)) {
        SCOPED_TRACE(e.path);
        EXPECT_EQ(e.status, "200");
        if (e.path == "/dump/table/items") {
            EXPECT_EQ(e.bytes, received);
            EXPECT_LT(received, 67108864u);
        }
    }
    fs::remove(journal);
}

TEST(standin_idle_test, takes_seconds_to_the_millisecond_up_to_a_day) {
    for (const char* good : {"0.001", "86400", "60", "0.5"}) {
        SCOPED_TRACE(good);
        standin_process p({"--port", "0", "-q", "--idle-timeout", good});
        EXPECT_EQ(status_of(raw_exchange(p.port(), form_post("/apicheck", "key=")).bytes), 200);
    }
    for (const char* bad : {"0", "0.0004", "86400.001", "86401", "-1", "1e3", "", "1.2.3", " 5"}) {
        SCOPED_TRACE(bad);
        const process_end end = run_standin({"--port", "0", "--idle-timeout", bad});
        EXPECT_EQ(end.status, 64);
        EXPECT_NE(end.err.find("--idle-timeout: '" + std::string(bad) +
                               "' is no number of seconds from 0.001 to 86400"),
                  std::string::npos)
            << end.err;
    }
}

// --- The descriptor limit ---------------------------------------------------

TEST(standin_limit_test, raises_its_soft_descriptor_limit_to_the_hard_one) {
    if (const char* why = descriptor_limits_unavailable()) GTEST_SKIP() << why;
    standin_process p({"--port", "0", "-q"}, {}, descriptor_limit{64, 128});
    p.port();
    std::ifstream limits("/proc/" + std::to_string(p.pid()) + "/limits");
    std::string line;
    while (std::getline(limits, line) && !line.starts_with("Max open files")) {
    }
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(Max open files\s+128\s+128\s)"))) << line;
}

// Idle connections up to the limit, less the descriptors it keeps for its
// own needs, all stay; past it, each new client is answered and the longest
// idle connection makes room for it.
TEST(standin_limit_test, at_the_limit_the_longest_idle_connection_makes_room) {
    constexpr std::size_t kConnections = 24;
    constexpr auto kLimit =
        static_cast<unsigned>(orvo::standin::kReservedDescriptors + kConnections);
    ASSERT_EQ(orvo::standin::connections_within(kLimit), kConnections);
    if (const char* why = descriptor_limits_unavailable()) GTEST_SKIP() << why;
    standin_process p({"--port", "0", "-q"}, {}, descriptor_limit{kLimit, kLimit});
    const std::uint16_t port = p.port();
    std::vector<net::socket_handle> idle;
    std::size_t open = 0;
    const auto fill_up = [&] {  // one accepted after the other, in order
        const std::size_t base = open_descriptors(p.pid()) - open;
        for (; open < kConnections; ++open) {
            idle.push_back(connected(port));
            ASSERT_TRUE(wait_until([&] { return open_descriptors(p.pid()) == base + open + 1; }));
        }
    };
    fill_up();
    std::this_thread::sleep_for(50ms);
    for (const net::socket_handle& s : idle) EXPECT_FALSE(ended_by_peer(s));

    for (std::size_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {  // the answered client's place is free again
            --open;
            fill_up();
        }
        const raw_answer answer = raw_exchange(port, form_post("/apicheck", "key="));
        EXPECT_EQ(status_of(answer.bytes), 200);
        for (std::size_t i = 0; i < idle.size(); ++i)
            EXPECT_EQ(ended_by_peer(idle[i]), i <= round) << "idle connection " << i;
    }
}

// --- A stop -----------------------------------------------------------------

// New connections are refused at once, while an answer under way goes on.
TEST(standin_stop_test, takes_no_new_connection_once_stopped) {
    standin_process p({"--port", "0", "-q", "--fault", "apicheck=drip:200"});
    const std::uint16_t port = p.port();
    const net::socket_handle dripping = connected(port);
    send_text(dripping, form_post("/apicheck", "key="));
    char first;
    ASSERT_EQ(net::receive_some(dripping.get(), &first, 1), 1);
    p.stop();
    EXPECT_TRUE(wait_until(
        [&] {
            try {
                connected(port);
                return false;
            } catch (const std::system_error& e) {
                return net::connection_refused(e.code().value());
            }
        },
        1s));
    const std::string rest = read_to_end(dripping);
    EXPECT_EQ(status_of(first + rest), 200);
    EXPECT_NE(body_of(first + rest).find("ККМ готова"), std::string::npos);
    EXPECT_EQ(p.finish().status, 0);
}

// What a stop cuts short is journaled with the bytes that went out, and with
// no status when none did.
TEST(standin_stop_test, journals_what_it_cut_short_with_the_bytes_that_went_out) {
    const std::string journal = scratch_file("stop-journal");
    fs::remove(journal);
    standin_process p({"--port", "0", "-q", "--journal", journal, "--fault",
                       "dump/table/items=size:67108864", "--fault", "apicheck=delay:10"});
    const net::socket_handle never_reads = connected(p.port());
    const net::socket_handle held = connected(p.port());
    send_text(never_reads, kItems);
    send_text(held, form_post("/apicheck", "key="));
    std::this_thread::sleep_for(200ms);  // both under way
    p.stop();
    const process_end end = p.finish(5s);  // killed after 5 s: status 137
    EXPECT_EQ(end.status, 0);
    const std::size_t received = read_to_end(never_reads).size();
    EXPECT_EQ(read_to_end(held), "");

    const std::vector<journal_entry> entries = journal_of(journal);
    ASSERT_EQ(entries.size(), 2u);
    for (const journal_entry& e : entries) {
        SCOPED_TRACE(e.path);
        if (e.path == "/dump/table/items") {
            EXPECT_EQ(e.status, "200");
            EXPECT_EQ(e.bytes, received);
            EXPECT_GT(received, 0u);
            EXPECT_LT(received, 67108864u);
        } else {
            EXPECT_EQ(e.path, "/apicheck");
            EXPECT_EQ(e.status, "null");
            EXPECT_EQ(e.bytes, 0u);
        }
    }
    fs::remove(journal);
}

// A sale whose request and the stop wait together (the stand-in halted while
// both come): the sale is either answered whole and journaled so, or not
// taken at all, never recorded for a client who got nothing.
TEST(standin_stop_test, takes_no_request_whose_connection_the_stop_ended) {
    const std::string journal = scratch_file("sale-journal");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        fs::remove(journal);
        standin_process p({"--port", "0", "-q", "--journal", journal});
        const net::socket_handle client = connected(p.port());
        std::this_thread::sleep_for(20ms);  // accepted and reading
        p.pause();
        send_text(client, form_post("/api/", "sale=5&cash=5&key="));
        p.stop();
        p.resume();
        const std::string answer = read_to_end(client);
        EXPECT_EQ(p.finish().status, 0);
        const std::vector<journal_entry> entries = journal_of(journal);
        if (answer.empty()) {
            EXPECT_TRUE(entries.empty());
        } else {
            EXPECT_EQ(status_of(answer), 200);
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].bytes, answer.size());
        }
    }
    fs::remove(journal);
}

}  // namespace
