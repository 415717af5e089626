// Windows: the console calls its control handler on a thread of its own,
// where a stop request may be made directly.
#include "../../interrupt_watch.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "../../exit_status.h"

namespace orvo::cli {

namespace {

struct ctrl_c_target {
    std::stop_source source;
    std::atomic<int> seen{0};
};

// The handler takes no argument: the watch in force is found here.
std::atomic<ctrl_c_target*>& watch_in_force() {
    static std::atomic<ctrl_c_target*> current{nullptr};
    return current;
}

BOOL WINAPI on_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    ctrl_c_target* watch = watch_in_force().load();
    if (watch == nullptr) return FALSE;
    if (++watch->seen > 1) std::_Exit(exit_status::interrupted);
    watch->source.request_stop();
    return TRUE;
}

}  // namespace

struct interrupt_watch::state : ctrl_c_target {};

interrupt_watch::interrupt_watch() : state_(std::make_unique<state>()) {
    watch_in_force().store(state_.get());
    ::SetConsoleCtrlHandler(on_control, TRUE);
}

interrupt_watch::~interrupt_watch() {
    ::SetConsoleCtrlHandler(on_control, FALSE);
    watch_in_force().store(nullptr);
}

std::stop_token interrupt_watch::token() const { return state_->source.get_token(); }

bool interrupt_watch::interrupted() const { return state_->source.stop_requested(); }

}  // namespace orvo::cli
