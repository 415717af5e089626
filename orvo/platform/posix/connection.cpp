// POSIX: non-blocking sockets waited on with poll, beside an eventfd that a
// stop request writes.
#include "platform/connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>

#include <orvo/common/unique_fd.h>
#include <orvo/errors.h>

#include "platform/socket_errors.h"
#include "platform/sockets.h"

namespace orvo::detail {

namespace {

using common::unique_fd;

constexpr int kNoTimeout = -1;

int milliseconds_for_poll(std::chrono::milliseconds wait) {
    // A zero wait would not wait at all.
    return static_cast<int>(
        std::clamp<std::int64_t>(wait.count(), 1, std::numeric_limits<int>::max()));
}

[[noreturn]] void fail(int errno_value) { throw socket_error_from_system(errno_value); }

unique_fd open_socket(const endpoint& ep, bool nonblocking) {
    const int type = SOCK_STREAM | SOCK_CLOEXEC | (nonblocking ? SOCK_NONBLOCK : 0);
    unique_fd fd(::socket(ep.address.ss_family, type, 0));
    if (fd.get() < 0) fail(errno);
    return fd;
}

// Makes a stop request readable as a descriptor, so a wait on the socket
// wakes for it too. Without a possible stop there is no descriptor.
class stop_wakeup {
public:
    explicit stop_wakeup(const std::stop_token& stop)
        : event_(stop.stop_possible() ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1) {
        if (!stop.stop_possible()) return;
        if (event_.get() < 0) fail(errno);
        // Runs at once when the stop was requested already.
        callback_.emplace(stop, signal{event_.get()});
    }
    int fd() const { return event_.get(); }

private:
    struct signal {
        int fd;
        void operator()() const noexcept {
            const std::uint64_t one = 1;
            // Only a full counter could refuse, and then a wake-up is pending anyway.
            [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
        }
    };

    unique_fd event_;
    std::optional<std::stop_callback<signal>> callback_;  // after event_: goes first
};

}  // namespace

void sockets_ready() {}

int last_socket_error() noexcept { return errno; }

struct connection::state {
    explicit state(const connection_options& options)
        : stop(options.stop),
          wakeup(options.stop),
          idle_ms(milliseconds_for_poll(options.idle_timeout)) {}

    void check_stop() const {
        if (stop.stop_requested()) throw cancelled(went_out);
    }

    // Returns when the socket is ready (or failed: the next call tells how).
    void wait_for(short events, int timeout_ms) {
        pollfd fds[2] = {{fd.get(), events, 0}, {wakeup.fd(), POLLIN, 0}};
        const nfds_t count = wakeup.fd() >= 0 ? 2 : 1;
        for (;;) {
            const int ready = ::poll(fds, count, timeout_ms);
            if (ready > 0) break;
            if (ready == 0) fail(ETIMEDOUT);
            // A signal may cut the wait short; the idle wait then starts over.
            if (errno != EINTR) fail(errno);
        }
        check_stop();
    }

    std::stop_token stop;
    stop_wakeup wakeup;
    int idle_ms;
    unique_fd fd;
    bool answer_due = false;
    bool went_out = false;
};

connection::connection(std::u16string_view host, std::uint16_t port,
                       const connection_options& options)
    : state_(std::make_unique<state>(options)) {
    state& s = *state_;
    s.check_stop();
    const endpoint ep = look_up_host(host, port, options.stop, options.lookup);
    // Without a possible stop, connecting blocks, which costs the fewest
    // system calls; every later call is made non-blocking by its flags.
    const bool stoppable = s.wakeup.fd() >= 0;
    s.fd = open_socket(ep, stoppable);
    if (::connect(s.fd.get(), reinterpret_cast<const sockaddr*>(&ep.address), ep.length) == 0)
        return;
    // A signal cuts a blocking connect short, which then goes on by itself.
    if (errno != EINPROGRESS && errno != EINTR) fail(errno);
    // The system's own connect attempt decides how long to wait.
    s.wait_for(POLLOUT, kNoTimeout);
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(s.fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) fail(error);
}

connection::~connection() = default;

bool connection::request_went_out() const noexcept { return state_->went_out; }

void connection::send_all(std::string_view bytes) {
    state& s = *state_;
    while (!bytes.empty()) {
        s.check_stop();
        // A register that reset the connection must give an error, not SIGPIPE.
        const ssize_t sent =
            ::send(s.fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            if (sent > 0) s.went_out = true;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            s.wait_for(POLLOUT, s.idle_ms);
        } else if (errno != EINTR) {
            fail(errno);
        }
    }
    // The register has yet to answer: a read right now would only find nothing.
    s.answer_due = true;
}

std::size_t connection::read(char* buffer, std::size_t size) {
    state& s = *state_;
    for (;;) {
        // Checked before every read, so a register that never pauses is
        // stopped too.
        if (std::exchange(s.answer_due, false)) s.wait_for(POLLIN, s.idle_ms);
        s.check_stop();
        const ssize_t got = ::recv(s.fd.get(), buffer, size, MSG_DONTWAIT);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            s.wait_for(POLLIN, s.idle_ms);
        else if (errno != EINTR)
            fail(errno);
    }
}

}  // namespace orvo::detail
