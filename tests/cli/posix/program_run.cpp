// POSIX: the program as a child process of the test support's own, its
// outputs on pipes, a pseudo-terminal or /dev/full.
#include "../program_run.h"

#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "child_process.h"

namespace orvo::test {
namespace {

// Long enough for the slowest case: a register that drips its answer.
constexpr std::chrono::seconds kLimit{120};

child_output output_of(sink kind) {
    switch (kind) {
    case sink::pipe: return child_output::pipe;
    case sink::terminal: return child_output::terminal;
    case sink::closed_pipe: return child_output::closed_pipe;
    case sink::full_disk: return child_output::full_disk;
    }
    throw std::logic_error("unknown sink");
}

}  // namespace

std::filesystem::path native_path(std::string_view bytes) { return std::string(bytes); }

const char* unavailable(sink) { return nullptr; }

std::string full_disk_reason() { return "No space left on device"; }

struct program::state {
    state(const std::vector<std::string>& args, const std::vector<std::string>& environment,
          sinks to)
        : child(ORVO_PROGRAM, args, environment,
                {.own_peak = false, .out = output_of(to.out), .err = output_of(to.err)}) {}
    child_process child;
};

program::program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 sinks to)
    : state_(std::make_unique<state>(args, environment, to)) {}

program::~program() = default;

void program::wait_for_error_text(std::string_view text) {
    if (!state_->child.wait_for_error_text(text, kLimit))
        throw std::runtime_error("the program ended before writing " + std::string(text) +
                                 "; it wrote: " + state_->child.error_text());
}

void program::write_input(std::string_view bytes) { state_->child.write_input(bytes); }

void program::interrupt() const { state_->child.send_signal(SIGINT); }

program_result program::finish(std::string_view input) {
    // A program that reads no input ends it too.
    try {
        state_->child.write_input(input);
    } catch (const std::system_error&) {
    }
    child_end end = state_->child.finish(kLimit);
    return {end.status, std::move(end.out), std::move(end.err)};
}

}  // namespace orvo::test
