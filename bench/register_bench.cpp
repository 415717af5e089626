// The stand-in register's figures beside a bare peer in the same run:
//   throughput   check_state with 1 and with 16 concurrent clients, each a
//                blocking POSIX client (a connection per request): requests a
//                second and the 99th percentile of one request's time; ours is
//                orvo-register -q, the peer bench's loopback_server in a
//                process of its own (one thread, one connection at a time,
//                no parsing beyond the length) sending the very bytes ours
//                answered
//   start        from the start of the process to its first line, the moment
//                a test can connect, beside bare_listener, which binds,
//                listens and prints the same line (medians of interleaved
//                starts), and beside the same linked as ours is (the C++
//                library and ICU loaded at its start)
//   idle, slow   1,000 connections that never finish their head, or send it
//                a byte every 100 ms: a new client's check_state (median)
//                beside the same before they were opened, and ours' resident
//                memory with the idle ones beside its memory before
//   timeout      1,000 idle connections to orvo-register --idle-timeout 1:
//                from the first opened to the last closed, beside the timeout
//   limit        1,000 idle connections under a descriptor limit of 256: a
//                new client's check_state, beside the same with none idle
//   unread       10 clients that ask for a 64 MiB answer (size) and never
//                read: ours' resident memory beside one answer's size, a new
//                client's check_state beside the same before; then SIGTERM,
//                and the time to the program's end
// Prints "name value" lines: requests a second, microseconds, megabytes;
// "void" where the bare server's answer differs from ours.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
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
constexpr int kStarts = 50;
constexpr unsigned kDescriptorLimit = 256;
constexpr int kUnreadClients = 10;
constexpr std::size_t kLargeAnswer = 64u << 20;
const std::u16string kKey = u"5f1c7a2e";
const char kPartialHead[] = "POST /apicheck HTTP/1.1\r\nHost: 127.0.0.1\r\n";

double since_us(clock_type::time_point start) {
    return std::chrono::duration<double, std::micro>(clock_type::now() - start).count();
}

// Sorts its own copy, so the caller's order is kept. For an even count it takes the upper of the
// two middle values: 50 times give index 25. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A program started with its standard output on a pipe, its first line read.
class child {
public:
    explicit child(std::vector<std::string> argv, std::optional<unsigned> descriptor_limit = {}) {
        // A limit is set by a shell that then becomes the program.
        if (descriptor_limit) {
            const std::string n = std::to_string(*descriptor_limit);
            argv.insert(argv.begin(),
                        {"/bin/sh", "-c",
                         "ulimit -Sn " + n + " && ulimit -Hn " + n + " && exec \"$0\" \"$@\""});
        }
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> pointers;
        for (std::string& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        started_ = clock_type::now();
        const int rc =
            ::posix_spawn(&pid_, pointers[0], &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
        if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        first_line_us_ = since_us(started_);
        if (line.rfind(':') == std::string::npos) throw std::runtime_error("no first line");
        port_ = static_cast<std::uint16_t>(std::stoul(line.substr(line.rfind(':') + 1)));
    }
    ~child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    child(const child&) = delete;
    child& operator=(const child&) = delete;

    std::uint16_t port() const { return port_; }
    double first_line_us() const { return first_line_us_; }

    // The kernel gives VmRSS in kB, so a line with 20480 kB returns 20. stod skips the blanks
    // before the number and stops at the unit. Returns -1 if the line is not found.
    double resident_megabytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
        return -1;
    }

    // SIGTERM, then the time until the program has ended.
    double stop_us() {
        const auto start = clock_type::now();
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return since_us(start);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::uint16_t port_ = 0;
    clock_type::time_point started_;
    double first_line_us_ = 0;
};

// orvo-register -q with the bench's key and extra options.
child standin(std::vector<std::string> extra = {}, std::optional<unsigned> descriptor_limit = {}) {
    const std::string key(kKey.begin(), kKey.end());
    std::vector<std::string> argv{ORVO_REGISTER_PROGRAM, "--port", "0", "-q", "--key", key};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return child(std::move(argv), descriptor_limit);
}

// The bare server in a process of its own, as the stand-in is: both pay the
// same switches between processes.
class bare_process {
public:
    explicit bare_process(const std::string& answer) {
        int channel[2];
        if (::pipe(channel) != 0) throw std::runtime_error("pipe");
        // Forked while this process has a single thread: load starts its threads later, and a
        // child gets only the thread that forked.
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(channel[0]);
            // Made after the fork, since a server thread started in the parent would not exist in
            // the child.
            const loopback_server server{answer};
            const std::uint16_t port = server.port();
            // Sent as raw bytes, which is enough between two copies of one program on one machine.
            if (::write(channel[1], &port, sizeof port) != sizeof port) ::_exit(1);
            // The server's own thread does the answering. pause returns after a handled signal,
            // hence the loop, which also keeps the child from running on into the parent's code.
            for (;;) ::pause();
        }
        ::close(channel[1]);
        // If the child ends without writing, the pipe closes and read returns 0, which becomes
        // port 0 and the error below.
        if (::read(channel[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        ::close(channel[0]);
        if (port_ == 0) throw std::runtime_error("the bare server did not start");
    }
    // The child never leaves its loop by itself, so it is killed, then waited for so that no
    // zombie remains.
    ~bare_process() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

std::string request_for(std::uint16_t port, const std::u16string& path) {
    const std::string digits = std::to_string(port);
    const auto parts = orvo::detail::split_address(
        u"http://127.0.0.1:" + std::u16string(digits.begin(), digits.end()) + u"/" + path);
    return orvo::detail::write_request(parts, orvo::detail::encode_form({u"key=" + kKey}));
}

std::string check_state_request(std::uint16_t port) { return request_for(port, u"apicheck"); }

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
                mine.push_back(since_us(t0));
            }
        });
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    std::vector<double> all;
    for (const auto& mine : times) all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    return {double(all.size()) / seconds, all[all.size() * 99 / 100]};
}

void throughput_figures(const child& ours, const bare_process& bare) {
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

void throughput() {
    const child ours = standin();
    const std::string request = check_state_request(ours.port());
    const bare_answer first = bare_exchange(ours.port(), request);
    const bare_process bare{std::string(first.view())};
    const bare_answer again = bare_exchange(bare.port(), check_state_request(bare.port()));
    if (again.view() == first.view() && first.view().find("200 OK") != std::string_view::npos)
        return throughput_figures(ours, bare);
    std::fprintf(stderr, "register: the bare server's answer differs from ours\n");
    for (const int clients : {1, kConcurrentClients})
        std::printf(
            "register/rps%d/ours void\nregister/rps%d/bare void\n"
            "register/p99_%d/ours void\nregister/p99_%d/bare void\n",
            clients, clients, clients, clients);
}

void start_figures() {
    std::vector<double> ours, bare, linked;
    for (int i = 0; i < kStarts; ++i) {
        ours.push_back(standin().first_line_us());
        bare.push_back(child({ORVO_BARE_LISTENER}).first_line_us());
        linked.push_back(child({ORVO_BARE_LISTENER_LINKED}).first_line_us());
    }
    std::printf("register/start/ours %.1f\nregister/start/bare %.1f\nregister/start/linked %.1f\n",
                median(ours), median(bare), median(linked));
}

// A client that sends bytes and then nothing more.
socket_fd client_sending(std::uint16_t port, std::string_view bytes) {
    socket_fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (fd.get() < 0 || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("client: no connection");
    send_all(fd.get(), bytes);
    return fd;
}

// One that never finishes its head.
socket_fd idle_client(std::uint16_t port) { return client_sending(port, kPartialHead); }

std::vector<socket_fd> idle_clients(std::uint16_t port, int count) {
    std::vector<socket_fd> idle;
    idle.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) idle.push_back(idle_client(port));
    return idle;
}

double fresh_request_us(std::uint16_t port) {
    const std::string request = check_state_request(port);
    std::vector<double> times;
    for (int i = 0; i < kFreshRequests; ++i) {
        const auto t0 = clock_type::now();
        if (bare_exchange(port, request).size == 0) throw std::runtime_error("no answer");
        times.push_back(since_us(t0));
    }
    return median(times);
}

void idle_figures() {
    const child ours = standin();
    const double before_us = fresh_request_us(ours.port());
    const double before_mb = ours.resident_megabytes();
    {
        const std::vector<socket_fd> idle = idle_clients(ours.port(), kIdleConnections);
        // Accepted in order: once a new client is answered, all idle ones were taken in.
        const double with_idle_us = fresh_request_us(ours.port());
        const double with_idle_mb = ours.resident_megabytes();
        std::printf("register/idle/ours %.1f\nregister/idle/bare %.1f\n", with_idle_us, before_us);
        std::printf("register/memory/ours %.1f\nregister/memory/bare %.1f\n", with_idle_mb,
                    before_mb);
    }
    // The same number that send their heads a byte every 100 ms meanwhile.
    const std::vector<socket_fd> slow = idle_clients(ours.port(), kIdleConnections);
    std::atomic<bool> done = false;
    std::thread sender([&] {
        while (!done) {
            for (const socket_fd& fd : slow) ::send(fd.get(), "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const double with_slow_us = fresh_request_us(ours.port());
    done = true;
    sender.join();
    std::printf("register/slow/ours %.1f\nregister/slow/bare %.1f\n", with_slow_us, before_us);
}

// The time until every connection was ended by the stand-in.
double until_all_closed(std::vector<socket_fd>& clients, clock_type::time_point start) {
    std::vector<pollfd> open;
    for (const socket_fd& fd : clients) open.push_back({fd.get(), POLLIN, 0});
    while (!open.empty()) {
        if (::poll(open.data(), open.size(), 10'000) <= 0) throw std::runtime_error("not closed");
        std::erase_if(open, [](const pollfd& p) {
            char buffer[256];
            return p.revents != 0 && ::recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0;
        });
    }
    return since_us(start);
}

void timeout_figure() {
    const child ours = standin({"--idle-timeout", "1"});
    const auto start = clock_type::now();
    std::vector<socket_fd> idle = idle_clients(ours.port(), kIdleConnections);
    std::printf("register/timeout/ours %.1f\nregister/timeout/bare %.1f\n",
                until_all_closed(idle, start), 1e6);
}

void limit_figure() {
    double without_limit_us = 0;
    {
        const child ours = standin();
        without_limit_us = fresh_request_us(ours.port());
    }
    const child ours = standin({}, kDescriptorLimit);
    const std::vector<socket_fd> idle = idle_clients(ours.port(), kIdleConnections);
    std::printf("register/limit/ours %.1f\nregister/limit/bare %.1f\n",
                fresh_request_us(ours.port()), without_limit_us);
}

// Waits until every client has had a byte of its answer.
void wait_for_answers(const std::vector<socket_fd>& clients) {
    for (const socket_fd& fd : clients) {
        pollfd p{fd.get(), POLLIN, 0};
        if (::poll(&p, 1, 30'000) != 1) throw std::runtime_error("no answer under way");
    }
}

void unread_figures() {
    child ours = standin({"--fault", "dump/table/items=size:" + std::to_string(kLargeAnswer)});
    const double before_us = fresh_request_us(ours.port());
    std::vector<socket_fd> unread;
    const std::string request = request_for(ours.port(), u"dump/table/items");
    for (int i = 0; i < kUnreadClients; ++i) unread.push_back(client_sending(ours.port(), request));
    wait_for_answers(unread);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // their buffers full
    const double unread_mb = ours.resident_megabytes();
    const double with_unread_us = fresh_request_us(ours.port());
    std::printf("register/unread_memory/ours %.1f\nregister/unread_memory/bare %.1f\n", unread_mb,
                double(kLargeAnswer) / 1e6);
    std::printf("register/unread/ours %.1f\nregister/unread/bare %.1f\n", with_unread_us,
                before_us);
    std::printf("register/stop/ours %.1f\n", ours.stop_us());
}

// The idle run holds 1,000 sockets open here, and as many in the register. Limits pass to child
// processes, so this has to run before the register starts. If it fails, the old limit stays and
// opening the sockets reports the error.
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
    throughput();
    start_figures();
    idle_figures();
    timeout_figure();
    limit_figure();
    unread_figures();
    return 0;
}
