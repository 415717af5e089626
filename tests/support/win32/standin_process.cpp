// Windows: the test support's child starter, the outputs on pipes read by
// threads of their own, Ctrl-C and Ctrl-Break through its console.
#include "../standin_process.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "child_start.h"
#include "system_call.h"

namespace orvo::test {
namespace {

// What a kill leaves as the exit status, as SIGKILL's 128 + 9 on POSIX.
constexpr UINT kKilled = 137;

// Reads the last error itself, so call it straight after the Windows call that failed, before
// another call can overwrite the value.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// ntdll's calls that halt and continue every thread of a process at once,
// as SIGSTOP and SIGCONT do; Windows has no documented others.
using process_call = LONG(NTAPI*)(HANDLE);

// A missing export ends in an exception, so callers may use the result without checking it for
// null.
process_call ntdll_call(const char* name) {
    const auto call = system_call<process_call>(L"ntdll.dll", name);
    if (call == nullptr) fail(name);
    return call;
}

}  // namespace

const char* descriptor_limits_unavailable() {
    return "Windows sets no limit on a process's sockets and files";
}

const std::vector<stop_way>& stop_ways() {
    // Built on the first call and kept for the process's life, so the reference stays valid. Each
    // code is the console event that stop passes on.
    static const std::vector<stop_way> ways{
        {"Ctrl-C", CTRL_C_EVENT},
        {"Ctrl-Break", CTRL_BREAK_EVENT, "Wine's console sends Ctrl-C alone, no Ctrl-Break"}};
    return ways;
}

// Members are destroyed in reverse order, both readers before the child, and by then the
// destructor's body has already ended the process.
struct standin_process::state {
    state(started_child started, unique_handle out_pipe, unique_handle err_pipe)
        : child(std::move(started)), out(std::move(out_pipe)), err(std::move(err_pipe)) {}

    started_child child;
    pipe_reader out;
    pipe_reader err;
};

standin_process::standin_process(const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment,
                                 std::optional<descriptor_limit> limit) {
    // Refused before a pipe or process exists, so nothing has to be undone.
    if (limit) throw std::logic_error(descriptor_limits_unavailable());
    // These locals keep the child's ends of the pipes open until start_child has returned, then
    // let go of them as the constructor ends. A write end still open on this side would keep a
    // reader from seeing the end of the output.
    const unique_handle in = inherited_null(GENERIC_READ);
    handle_pair out = make_pipe(false);
    handle_pair err = make_pipe(false);
    started_child started =
        start_child(beside_this_program(ORVO_REGISTER_PROGRAM), args, environment,
                    {in.get(), out.childs.get(), err.childs.get()});
    state_ = std::make_unique<state>(std::move(started), std::move(out.ours), std::move(err.ours));
}

standin_process::~standin_process() {
    state_->out.hold(false);
    // finish resets the process handle, so the kill is only for a child that was never finished.
    // TerminateProcess returns before the process is gone, hence the wait.
    if (state_->child.process) {
        ::TerminateProcess(state_->child.process.get(), kKilled);
        ::WaitForSingleObject(state_->child.process.get(), INFINITE);
    }
}

bool standin_process::wait_for_output(std::string_view text, std::chrono::milliseconds limit) {
    return state_->out.wait_for(text, limit);
}

std::string standin_process::first_line() {
    if (!wait_for_output("\n"))
        throw std::runtime_error("orvo-register wrote no first line; standard error: " +
                                 state_->err.text_so_far());
    const std::string out = state_->out.text_so_far();
    // The line comes without its break: "ready\nmore" gives "ready".
    return out.substr(0, out.find('\n'));
}

void standin_process::stop(const stop_way& way) const {
    send_console_event(state_->child.id, static_cast<DWORD>(way.code));
}

void standin_process::pause() const {
    static const process_call suspend_all = ntdll_call("NtSuspendProcess");
    // The call gives an NTSTATUS, where only a negative value is a failure.
    if (suspend_all(state_->child.process.get()) < 0) fail("NtSuspendProcess");
}

void standin_process::resume() const {
    static const process_call resume_all = ntdll_call("NtResumeProcess");
    if (resume_all(state_->child.process.get()) < 0) fail("NtResumeProcess");
}

long standin_process::pid() const { return static_cast<long>(state_->child.id); }

void standin_process::hold_output(bool held) { state_->out.hold(held); }

process_end standin_process::finish(std::chrono::milliseconds limit) {
    state_->out.hold(false);
    const HANDLE process = state_->child.process.get();
    // One deadline covers all three waits: with a limit of 5000 ms, if the outputs take 3000 ms to
    // end, the process has 2000 ms left to exit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Stops at zero, since a negative count cast to DWORD would become a wait of weeks, or
    // INFINITE for -1.
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - std::chrono::steady_clock::now(),
                     std::chrono::steady_clock::duration::zero()));
    };
    if (!state_->out.wait_for_end(left()) || !state_->err.wait_for_end(left()) ||
        ::WaitForSingleObject(process, static_cast<DWORD>(left().count())) != WAIT_OBJECT_0)
        ::TerminateProcess(process, kKilled);
    // Needed after a kill too: until the process has really ended, GetExitCodeProcess gives
    // STILL_ACTIVE instead of its status.
    if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) fail("WaitForSingleObject");
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) fail("GetExitCodeProcess");
    // Tells the destructor that there is nothing left to kill. pause, resume and a second finish
    // have no process to act on after this.
    state_->child.process.reset();
    return {static_cast<int>(code), state_->out.text(), state_->err.text()};
}

}  // namespace orvo::test
