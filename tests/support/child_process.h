// A program run by a test as a child process: arguments and environment in,
// standard output and standard error read by a thread of its own as they
// come (a child never stalls on a full pipe), signals, and its end with the
// exit status and what it used. POSIX only, in posix/ beside this header.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <orvo/common/unique_fd.h>

namespace orvo::test {

struct child_end {
    int status = -1;      // the exit status; 128 + N when signal N ended it
    bool killed = false;  // its time ran out: SIGKILL ended it
    std::string out;
    std::string err;
    // ru_maxrss: its peak resident size in KiB, with own_peak its own (0 when
    // it was killed), else at least this process's peak when it started
    rusage usage{};
};

// Where the child's standard output or standard error goes.
enum class child_output {
    pipe,
    terminal,     // a terminal in raw mode (no LF to CR LF): the bytes read are the bytes written
    closed_pipe,  // a pipe whose reading end is closed at once, as by `head` when done
    full_disk,    // /dev/full: every write fails with ENOSPC
};

struct child_options {
    // Runs the program through child_launcher, which forks it, so that its
    // ru_maxrss is its own: a program started straight from this process
    // starts with this process's peak, which Linux carries across exec.
    // pid() is then the launcher's, which passes catchable signals on.
    bool own_peak = false;
    child_output out = child_output::pipe;
    child_output err = child_output::pipe;
};

class child_process {
public:
    // program is a path, also the child's argv[0]; args follow it. The
    // environment is the child's whole one, as NAME=value entries. The child
    // starts as from a shell: no signal blocked, SIGINT, SIGTERM and SIGPIPE
    // at their defaults. Its standard input is a pipe, open until
    // close_input() or finish().
    child_process(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {}, child_options options = {});
    // A child not finished is killed and waited for.
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    pid_t pid() const { return pid_; }

    // The first line of standard output, without its line break; throws
    // std::runtime_error, quoting standard error, when the child closes its
    // output first or limit passes.
    std::string first_line(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True once standard output (standard error) holds text, waiting at most
    // limit; false at once when the child has closed it without.
    bool wait_for_output(std::string_view text,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool wait_for_error_text(std::string_view text,
                             std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True once the child has closed both outputs, as it does when it ends,
    // waiting at most limit.
    bool wait_for_end(std::chrono::milliseconds limit);

    // What the child wrote so far.
    std::string output() const;
    std::string error_text() const;

    // Blocks until the pipe took bytes; throws std::system_error when the
    // child closed its input.
    void write_input(std::string_view bytes);
    void close_input();
    // Nothing once the child is finished.
    void send_signal(int signal) const;
    // While held, standard output is not read: its pipe fills as one nobody
    // reads does.
    void hold_output(bool held) { out_held_ = held; }

    // Closes standard input and waits for the child's end and its outputs'
    // end; once limit passes, SIGKILL ends it.
    child_end finish(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    bool wait_for(std::string_view text, const std::string& in, const bool& open,
                  std::chrono::milliseconds limit);
    void read_outputs();

    using unique_fd = common::unique_fd;

    pid_t pid_ = -1;
    unique_fd in_;
    unique_fd out_;  // none when nothing of it can be read
    unique_fd err_;
    unique_fd peak_;  // the launcher's report, with own_peak
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_text_;
    std::string err_text_;
    bool out_open_ = true;
    bool err_open_ = true;
    std::atomic<bool> out_held_ = false;
};

}  // namespace orvo::test
