// The built program orvo, run as a process: arguments and environment in,
// exit status, standard output and standard error out. One file per
// platform beside this header, in posix/ and win32/.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::test {

struct program_result {
    int status = -1;  // the exit status; on POSIX 128 + N when signal N ended it
    std::string out;
    std::string err;
};

// Where the program's standard output or standard error goes.
enum class sink {
    pipe,
    terminal,     // a terminal in raw mode (no LF to CR LF): the bytes read are the bytes written
    closed_pipe,  // a pipe whose reading end is closed at once, as by `head` when done
    full_disk,    // every write fails: /dev/full on POSIX (ENOSPC), on Windows a handle
                  // open for reading only, as Windows has no device that is always full
};

struct sinks {
    sink out = sink::pipe;
    sink err = sink::pipe;
};

// The file that an argument of these bytes names for the program.
std::filesystem::path native_path(std::string_view bytes);

// Why this platform cannot give the program that sink; null when it can.
const char* unavailable(sink kind);

// What the system says when a write to sink::full_disk fails.
std::string full_disk_reason();

class program {
public:
    // environment: the child's whole environment, as NAME=value entries (on
    // Windows with what every program needs to start, unless given).
    // Arguments and environment are UTF-8; on Windows, each byte of a
    // sequence that is not UTF-8 goes as a lone surrogate, which no UTF-16
    // text holds either.
    program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            sinks to = {});
    ~program();
    program(const program&) = delete;
    program& operator=(const program&) = delete;

    // Blocks until standard error holds text; what it read is kept for finish().
    void wait_for_error_text(std::string_view text);
    // Writes to standard input, which stays open: once it returns, the
    // program has taken all but what the pipe holds.
    void write_input(std::string_view bytes);
    // Ends the program as Ctrl-C does: SIGINT on POSIX, CTRL_C_EVENT on Windows.
    void interrupt() const;
    // Gives input on standard input, reads both outputs to their end and waits.
    program_result finish(std::string_view input = {});

private:
    struct state;
    std::unique_ptr<state> state_;
};

inline program_result run_program(const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment,
                                  std::string_view input = {}) {
    return program(args, environment).finish(input);
}

}  // namespace orvo::test
