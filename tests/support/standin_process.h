// The built orvo-register run as a child process: its first line read for
// the port, its output collected as it comes, stopped as a user stops it.
// One file per platform beside this header, in posix/ and win32/; the
// program's path comes from ORVO_REGISTER_PROGRAM (orvo_standin_process in
// CMakeLists.txt).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::test {

// RLIMIT_NOFILE for the program, set before it starts, both below the
// test's own. POSIX only: Windows counts no descriptors.
struct descriptor_limit {
    unsigned soft;
    unsigned hard;
};

// Why this platform cannot start the program under a descriptor limit; null
// when it can.
const char* descriptor_limits_unavailable();

struct process_end {
    int status = -1;  // the exit status; on POSIX 128 + N when signal N ended it
    std::string out;
    std::string err;
};

// A way a user stops the program: on POSIX the signals SIGTERM and SIGINT,
// on Windows Ctrl-C and Ctrl-Break at its console.
struct stop_way {
    const char* name;
    int code;
    const char* lost_under_wine = nullptr;  // why Wine cannot make it, if it cannot
};

// This platform's ways, the usual one first.
const std::vector<stop_way>& stop_ways();

inline void PrintTo(const stop_way& way, std::ostream* out) { *out << way.name; }

class standin_process {
public:
    // Starts the program with args; ORVO_KEY is not passed on unless given in environment.
    explicit standin_process(const std::vector<std::string>& args,
                             const std::vector<std::string>& environment = {},
                             std::optional<descriptor_limit> limit = std::nullopt);
    // A program not finished is killed and waited for.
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
    void stop() const { stop(stop_ways().front()); }
    void stop(const stop_way& way) const;
    // Halts the whole program and lets it go on (SIGSTOP and SIGCONT; on
    // Windows its threads suspended and resumed).
    void pause() const;
    void resume() const;
    long pid() const;
    // While held, standard output is not read: its pipe fills as one nobody
    // reads does.
    void hold_output(bool held);
    // Waits for the program's end (killed after limit) and gives all it wrote.
    process_end finish(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    struct state;
    std::unique_ptr<state> state_;
};

// Runs the program to its end (for the failures before it listens).
process_end run_standin(const std::vector<std::string>& args,
                        const std::vector<std::string>& environment = {});

}  // namespace orvo::test
