// The built program orvo, run as a process: arguments and environment in,
// exit status, standard output and standard error out.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvo::test {

struct program_result {
    int status = -1;  // the exit status; 128 + N when signal N ended it
    std::string out;
    std::string err;
};

// Where the program's standard output or standard error goes.
enum class sink {
    pipe,
    terminal,     // a terminal in raw mode (no LF to CR LF): the bytes read are the bytes written
    closed_pipe,  // a pipe whose reading end is closed at once, as by `head` when done
    full_disk,    // /dev/full: every write fails with ENOSPC
};

struct sinks {
    sink out = sink::pipe;
    sink err = sink::pipe;
};

class program {
public:
    // environment: the child's whole environment, as NAME=value entries.
    program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            sinks to = {});
    ~program();
    program(const program&) = delete;
    program& operator=(const program&) = delete;

    // Blocks until standard error holds text; what it read is kept for finish().
    void wait_for_error_text(std::string_view text);
    void send_signal(int signal) const;
    // Gives input on standard input, reads both outputs to their end and waits.
    program_result finish(std::string_view input = {});

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string err_text_;
};

inline program_result run_program(const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment,
                                  std::string_view input = {}) {
    return program(args, environment).finish(input);
}

}  // namespace orvo::test
