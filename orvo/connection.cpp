#include "connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <orvo/errors.h>

#include "socket_errors.h"

namespace orvo::detail {

namespace {

constexpr int kNoTimeout = -1;

int milliseconds_for_poll(std::chrono::milliseconds wait) {
    // A zero wait would not wait at all.
    return static_cast<int>(std::clamp<std::int64_t>(wait.count(), 1, std::numeric_limits<int>::max()));
}

unique_fd open_socket(const endpoint& ep, bool nonblocking) {
    const int type = SOCK_STREAM | SOCK_CLOEXEC | (nonblocking ? SOCK_NONBLOCK : 0);
    unique_fd fd(::socket(ep.address.ss_family, type, 0));
    if (fd.get() < 0) throw socket_error_from_errno(errno);
    return fd;
}

}  // namespace

unique_fd::~unique_fd() {
    if (fd_ >= 0) ::close(fd_);
}

unique_fd& unique_fd::operator=(unique_fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

stop_wakeup::stop_wakeup(std::stop_token stop) : stop_(std::move(stop)) {
    if (!stop_.stop_possible()) return;
    event_ = unique_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (event_.get() < 0) throw socket_error_from_errno(errno);
    // Runs at once when the stop was requested already.
    callback_.emplace(stop_, signal{event_.get()});
}

void stop_wakeup::signal::operator()() const noexcept {
    const std::uint64_t one = 1;
    // Only a full counter could refuse, and then a wake-up is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

void stop_wakeup::check(bool request_went_out) const {
    if (stop_.stop_requested()) throw cancelled(request_went_out);
}

connection::connection(std::u16string_view host, std::uint16_t port,
                       const connection_options& options)
    : wakeup_(options.stop), idle_ms_(milliseconds_for_poll(options.idle_timeout)) {
    wakeup_.check();
    const endpoint ep = look_up_host(host, port, options.stop, options.lookup);
    // Without a possible stop, connecting blocks, which costs the fewest
    // system calls; every later call is made non-blocking by its flags.
    const bool stoppable = wakeup_.fd() >= 0;
    fd_ = open_socket(ep, stoppable);
    if (::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&ep.address), ep.length) == 0)
        return;
    // A signal cuts a blocking connect short, which then goes on by itself.
    if (errno != EINPROGRESS && errno != EINTR) throw socket_error_from_errno(errno);
    // The system's own connect attempt decides how long to wait.
    wait_for(POLLOUT, kNoTimeout);
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) throw socket_error_from_errno(error);
}

// Returns when the socket is ready (or failed: the next call tells how).
void connection::wait_for(short events, int timeout_ms) {
    pollfd fds[2] = {{fd_.get(), events, 0}, {wakeup_.fd(), POLLIN, 0}};
    const nfds_t count = wakeup_.fd() >= 0 ? 2 : 1;
    for (;;) {
        const int ready = ::poll(fds, count, timeout_ms);
        if (ready > 0) break;
        if (ready == 0) throw socket_error_from_errno(ETIMEDOUT);
        // A signal may cut the wait short; the idle wait then starts over.
        if (errno != EINTR) throw socket_error_from_errno(errno);
    }
    check_stop();
}

void connection::send_all(std::string_view bytes) {
    while (!bytes.empty()) {
        check_stop();
        // A register that reset the connection must give an error, not SIGPIPE.
        const ssize_t sent =
            ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            if (sent > 0) request_went_out_ = true;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_for(POLLOUT, idle_ms_);
        } else if (errno != EINTR) {
            throw socket_error_from_errno(errno);
        }
    }
    // The register has yet to answer: a read right now would only find nothing.
    answer_due_ = true;
}

std::size_t connection::read(char* buffer, std::size_t size) {
    for (;;) {
        // Checked before every read, so a register that never pauses is
        // stopped too.
        if (std::exchange(answer_due_, false)) wait_for(POLLIN, idle_ms_);
        check_stop();
        const ssize_t got = ::recv(fd_.get(), buffer, size, MSG_DONTWAIT);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK) wait_for(POLLIN, idle_ms_);
        else if (errno != EINTR) throw socket_error_from_errno(errno);
    }
}

}  // namespace orvo::detail
