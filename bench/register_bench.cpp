// The stand-in register's figures beside a bare loopback server in the same run:
//   throughput   check_state with 1 and with 16 concurrent clients, each a
//                blocking POSIX client (a connection per request): requests a
//                second and the 99th percentile of one request's time; ours is
//                orvo-register -q, the peer bench's loopback_server in a
//                process of its own (one thread, one connection at a time,
//                no parsing beyond the length) sending the very bytes ours
//                answered
//   idle         1,000 connections that never finish their head: a new
//                client's check_state (median) beside the same before they
//                were opened, and ours' resident memory beside its memory
//                before they were opened
// Prints "name value" lines: requests a second, microseconds, megabytes;
// "void" where the bare server's answer differs from ours.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bare_client.h"
#include "http/address.h"
#include "http/form_encoding.h"
#include "http/request_writer.h"
#include "loopback_server.h"
#include "socket_io.h"

namespace {

using namespace orvo::bench;
using clock_type = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr int kSingleRequests = 1000;
constexpr int kConcurrentClients = 16;
constexpr int kRequestsPerClient = 100;
constexpr int kIdleConnections = 1000;
constexpr int kFreshRequests = 50;
const std::u16string kKey = u"5f1c7a2e";

// orvo-register as a child process, ended by SIGTERM.
class standin {
public:
    standin() {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string key(kKey.begin(), kKey.end());
        const char* argv[] = {ORVO_REGISTER_PROGRAM, "--port", "0", "-q", "--key",
                              key.c_str(),           nullptr};
        const int rc =
            ::posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) throw std::runtime_error("cannot start orvo-register");
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        out_ = out[0];
        port_ = static_cast<std::uint16_t>(std::stoul(line.substr(line.rfind(':') + 1)));
    }
    ~standin() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        ::close(out_);
    }
    std::uint16_t port() const { return port_; }

    double resident_megabytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::uint16_t port_ = 0;
};

// The bare server in a process of its own, as the stand-in is: both pay the
// same switches between processes.
class bare_process {
public:
    explicit bare_process(const std::string& answer) {
        int channel[2];
        if (::pipe(channel) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(channel[0]);
            const loopback_server server{answer};
            const std::uint16_t port = server.port();
            if (::write(channel[1], &port, sizeof port) != sizeof port) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(channel[1]);
        if (::read(channel[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        ::close(channel[0]);
        if (port_ == 0) throw std::runtime_error("the bare server did not start");
    }
    ~bare_process() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

std::string check_state_request(std::uint16_t port) {
    const std::string digits = std::to_string(port);
    const auto parts = orvo::detail::split_address(
        u"http://127.0.0.1:" + std::u16string(digits.begin(), digits.end()) + u"/apicheck");
    return orvo::detail::write_request(parts, orvo::detail::encode_form({u"key=" + kKey}));
}

struct load_result {
    double per_second;
    double p99_us;
};

load_result load(std::uint16_t port, int clients, int per_client) {
    const std::string request = check_state_request(port);
    std::vector<std::vector<double>> times(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    const auto start = clock_type::now();
    for (auto& mine : times)
        threads.emplace_back([&, per_client] {
            mine.reserve(static_cast<std::size_t>(per_client));
            for (int i = 0; i < per_client; ++i) {
                const auto t0 = clock_type::now();
                if (bare_exchange(port, request).size == 0) throw std::runtime_error("no answer");
                mine.push_back(
                    std::chrono::duration<double, std::micro>(clock_type::now() - t0).count());
            }
        });
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    std::vector<double> all;
    for (const auto& mine : times) all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    return {double(all.size()) / seconds, all[all.size() * 99 / 100]};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void throughput_figures(const standin& ours, const bare_process& bare) {
    for (const int clients : {1, kConcurrentClients}) {
        const int per_client = clients == 1 ? kSingleRequests : kRequestsPerClient;
        std::vector<double> ours_rate, bare_rate, ours_p99, bare_p99;
        load(ours.port(), clients, per_client / 10);  // warm both
        load(bare.port(), clients, per_client / 10);
        for (int round = 0; round < kRounds; ++round) {
            const load_result a = load(ours.port(), clients, per_client);
            const load_result b = load(bare.port(), clients, per_client);
            ours_rate.push_back(a.per_second);
            bare_rate.push_back(b.per_second);
            ours_p99.push_back(a.p99_us);
            bare_p99.push_back(b.p99_us);
        }
        std::printf("register/rps%d/ours %.0f\nregister/rps%d/bare %.0f\n", clients,
                    median(ours_rate), clients, median(bare_rate));
        std::printf("register/p99_%d/ours %.1f\nregister/p99_%d/bare %.1f\n", clients,
                    median(ours_p99), clients, median(bare_p99));
    }
}

// A client that sends part of a head and then nothing more.
int idle_client(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("idle client: no connection");
    send_all(fd, "POST /apicheck HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    return fd;
}

double fresh_request_us(std::uint16_t port) {
    const std::string request = check_state_request(port);
    std::vector<double> times;
    for (int i = 0; i < kFreshRequests; ++i) {
        const auto t0 = clock_type::now();
        if (bare_exchange(port, request).size == 0) throw std::runtime_error("no answer");
        times.push_back(std::chrono::duration<double, std::micro>(clock_type::now() - t0).count());
    }
    return median(times);
}

void idle_figures() {
    const standin ours;
    const double before_us = fresh_request_us(ours.port());
    const double before_mb = ours.resident_megabytes();
    std::vector<int> idle;
    for (int i = 0; i < kIdleConnections; ++i) idle.push_back(idle_client(ours.port()));
    // Accepted in order: once a new client is answered, all idle ones were taken in.
    const double with_idle_us = fresh_request_us(ours.port());
    const double with_idle_mb = ours.resident_megabytes();
    for (const int fd : idle) ::close(fd);
    std::printf("register/idle/ours %.1f\nregister/idle/bare %.1f\n", with_idle_us, before_us);
    std::printf("register/memory/ours %.1f\nregister/memory/bare %.1f\n", with_idle_mb, before_mb);
}

void raise_file_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main() {
    ::signal(SIGPIPE, SIG_IGN);
    raise_file_limit();
    {
        const standin ours;
        const std::string request = check_state_request(ours.port());
        const bare_answer first = bare_exchange(ours.port(), request);
        const bare_process bare{std::string(first.view())};
        const bare_answer again = bare_exchange(bare.port(), check_state_request(bare.port()));
        if (again.view() != first.view() || first.view().find("200 OK") == std::string_view::npos) {
            std::fprintf(stderr, "register: the bare server's answer differs from ours\n");
            for (const int clients : {1, kConcurrentClients})
                std::printf(
                    "register/rps%d/ours void\nregister/rps%d/bare void\n"
                    "register/p99_%d/ours void\nregister/p99_%d/bare void\n",
                    clients, clients, clients, clients);
        } else {
            throughput_figures(ours, bare);
        }
    }
    idle_figures();
    return 0;
}
