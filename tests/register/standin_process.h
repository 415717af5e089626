// The built orvo-register run as a child process: its first line read for
// the port, its output collected as it comes, a signal to end it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvo::test {

// RLIMIT_NOFILE for the program, set before it starts, both below the
// test's own.
struct descriptor_limit {
    unsigned soft;
    unsigned hard;
};

struct process_end {
    int status = -1;  // the exit status; 128 + N when signal N ended it
    std::string out;
    std::string err;
};

class standin_process {
public:
    // Starts the program with args; ORVO_KEY is not passed on unless given in environment.
    explicit standin_process(const std::vector<std::string>& args,
                             const std::vector<std::string>& environment = {},
                             std::optional<descriptor_limit> limit = std::nullopt);
    ~standin_process();
    standin_process(const standin_process&) = delete;
    standin_process& operator=(const standin_process&) = delete;

    // Waits for the first line and reads the port from it; throws when the
    // program ends first.
    std::string first_line();
    std::uint16_t port();
    std::u16string port_text();

    // True once standard output holds text (waiting at most limit).
    bool wait_for_output(std::string_view text,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));
    void send_signal(int signal) const;
    pid_t pid() const { return pid_; }
    // While held, standard output is not read: its pipe fills as one nobody
    // reads does.
    void hold_output(bool held) { output_held_ = held; }
    // Waits for the program's end (SIGKILL after limit) and gives all it wrote.
    process_end finish(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    void read_outputs();

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_text_;
    std::string err_text_;
    bool ended_ = false;
    std::atomic<bool> output_held_ = false;
};

// Runs the program to its end (for the failures before it listens).
process_end run_standin(const std::vector<std::string>& args,
                        const std::vector<std::string>& environment = {});

}  // namespace orvo::test
