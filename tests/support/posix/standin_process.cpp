// POSIX: the stand-in as a child process of the test support's own; a
// descriptor limit set by a shell that then becomes the program.
#include "../standin_process.h"

#include <signal.h>

#include <string>

#include "child_process.h"

namespace orvo::test {
namespace {

struct command {
    std::string program;
    std::vector<std::string> args;
};

// Without a limit the program is run directly. With soft 64 and hard 128 the shell gets `ulimit
// -Sn 64 && ulimit -Hn 128 && exec "$0" "$@"`; the word after that script becomes $0, the program,
// and args become "$@", so the shell neither splits nor expands them.
command standin_command(const std::vector<std::string>& args,
                        const std::optional<descriptor_limit>& limit) {
    if (!limit) return {ORVO_REGISTER_PROGRAM, args};
    // The soft limit goes down first, because a hard limit cannot be set below the current soft
    // one. The && keeps the program from starting when a limit could not be set, and exec keeps
    // the shell's process id, so pid() and the signals reach the program itself.
    std::vector<std::string> shell_args{"-c",
                                        "ulimit -Sn " + std::to_string(limit->soft) +
                                            " && ulimit -Hn " + std::to_string(limit->hard) +
                                            " && exec \"$0\" \"$@\"",
                                        ORVO_REGISTER_PROGRAM};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    return {"/bin/sh", std::move(shell_args)};
}

}  // namespace

const char* descriptor_limits_unavailable() { return nullptr; }

const std::vector<stop_way>& stop_ways() {
    // The first entry is the one stop() without an argument sends. The list is static, so the
    // reference handed out stays valid.
    static const std::vector<stop_way> ways{{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    return ways;
}

struct standin_process::state {
    state(const command& run, const std::vector<std::string>& environment)
        : child(run.program, run.args, environment) {}
    child_process child;
};

standin_process::standin_process(const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment,
                                 std::optional<descriptor_limit> limit)
    : state_(std::make_unique<state>(standin_command(args, limit), environment)) {
    // It reads nothing: its standard input ends at once.
    state_->child.close_input();
}

standin_process::~standin_process() = default;

bool standin_process::wait_for_output(std::string_view text, std::chrono::milliseconds limit) {
    return state_->child.wait_for_output(text, limit);
}

std::string standin_process::first_line() { return state_->child.first_line(); }

void standin_process::stop(const stop_way& way) const { state_->child.send_signal(way.code); }
// SIGSTOP can be neither caught nor ignored, so the program has no say in being halted.
void standin_process::pause() const { state_->child.send_signal(SIGSTOP); }
void standin_process::resume() const { state_->child.send_signal(SIGCONT); }
long standin_process::pid() const { return state_->child.pid(); }
void standin_process::hold_output(bool held) { state_->child.hold_output(held); }

process_end standin_process::finish(std::chrono::milliseconds limit) {
    // end is a local copy of the result, so its two output strings can be moved out rather than
    // copied.
    child_end end = state_->child.finish(limit);
    return {end.status, std::move(end.out), std::move(end.err)};
}

}  // namespace orvo::test
