/*
 * Takes SIGINT through a signalfd on a watcher thread instead of a signal handler. The constructor
 * blocks the signal, opens the descriptors and starts the thread; the first signal read requests a
 * stop through source_, and a second ends the process. The destructor writes to an eventfd to wake
 * the thread out of poll(), then joins it.
 */
#include "interrupt_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "exit_status.h"

namespace orvo::cli {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

bool ignored(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

interrupt_watch::interrupt_watch() {
    // No thread starts in this case, and the destructor returns at once.
    if (ignored(SIGINT)) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    // Left unblocked, SIGINT would take its default action and end the process instead of reaching
    // the signalfd.
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) fail("pthread_sigmask");
    signals_ = unique_fd(::signalfd(-1, &set, SFD_CLOEXEC));
    if (!signals_) fail("signalfd");
    wake_ = unique_fd(::eventfd(0, EFD_CLOEXEC));
    if (!wake_) fail("eventfd");
    watcher_ = std::thread([this] { watch(); });
}

interrupt_watch::~interrupt_watch() {
    if (!watcher_.joinable()) return;
    const std::uint64_t one = 1;
    if (::write(wake_.get(), &one, sizeof one) == sizeof one) watcher_.join();
    else watcher_.detach();  // cannot happen with an eventfd; never block the exit on it
}

void interrupt_watch::watch() {
    for (int seen = 0;;) {
        pollfd fds[2] = {{signals_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        signalfd_siginfo info{};
        if (::read(signals_.get(), &info, sizeof info) != sizeof info) continue;
        // _Exit runs no destructors or exit handlers, so a call that is slow to heed the stop
        // request cannot hold the process back.
        if (++seen > 1) std::_Exit(exit_status::interrupted);
        source_.request_stop();
    }
}

}  // namespace orvo::cli
