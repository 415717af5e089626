// POSIX: a signal handler may not call std::stop_source::request_stop, so
// SIGINT is blocked and a thread of its own takes it from a signalfd.
#include "../../interrupt_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <orvo/common/unique_fd.h>

#include "../../exit_status.h"

namespace orvo::cli {

using common::unique_fd;

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// A failed query counts as not ignored, so the watch is then set up as usual.
bool ignored(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

struct interrupt_watch::state {
    void watch() {
        // The count needs no atomic: it stays within the one watcher thread.
        for (int seen = 0;;) {
            pollfd fds[2] = {{signals.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Tested before the signal, so a request to end wins when both descriptors are ready.
            if (fds[1].revents != 0) return;
            signalfd_siginfo info{};
            if (::read(signals.get(), &info, sizeof info) != sizeof info) continue;
            // The second Ctrl-C read ends the process at once, without destructors, even if the
            // stop asked for by the first is still under way. Two signals that arrive before one
            // read merge into one.
            if (++seen > 1) std::_Exit(exit_status::interrupted);
            source.request_stop();
        }
    }

    std::stop_source source;
    unique_fd signals;
    unique_fd wake;  // tells the watcher to end
    std::thread watcher;
};

interrupt_watch::interrupt_watch() : state_(std::make_unique<state>()) {
    // With SIGINT ignored, nothing is blocked and no thread starts: the token never fires, and the
    // destructor returns at its joinable test.
    if (ignored(SIGINT)) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    // Threads inherit this mask, so it has to be set before others start: SIGINT could go to a
    // thread that leaves it unblocked and never reach the signalfd.
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) fail("pthread_sigmask");
    state_->signals = unique_fd(::signalfd(-1, &set, SFD_CLOEXEC));
    if (!state_->signals) fail("signalfd");
    state_->wake = unique_fd(::eventfd(0, EFD_CLOEXEC));
    if (!state_->wake) fail("eventfd");
    // Started last, since the thread uses both descriptors from its first poll. It holds a plain
    // pointer to the state.
    state_->watcher = std::thread([s = state_.get()] { s->watch(); });
}

interrupt_watch::~interrupt_watch() {
    if (!state_->watcher.joinable()) return;
    const std::uint64_t one = 1;
    // Any count above zero makes the eventfd readable, which wakes the endless poll so that the
    // join returns.
    if (::write(state_->wake.get(), &one, sizeof one) == sizeof one)
        state_->watcher.join();
    else
        state_->watcher.detach();  // cannot happen with an eventfd; never block the exit on it
}

std::stop_token interrupt_watch::token() const { return state_->source.get_token(); }

bool interrupt_watch::interrupted() const { return state_->source.stop_requested(); }

}  // namespace orvo::cli
