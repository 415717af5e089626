#include "fake_register.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace orvo::test {
namespace {

using clock = std::chrono::steady_clock;

// An orderly close waits this long for the client to go first, so that
// unread request bytes never turn our FIN into a RST.
constexpr std::chrono::milliseconds kDrainLimit{2000};
// A malformed request fails the test fast instead of costing the client's
// idle wait.
constexpr std::chrono::milliseconds kRequestDeadline{5000};

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

class fd_handle {
public:
    fd_handle() = default;
    explicit fd_handle(int fd) : fd_(fd) {}
    ~fd_handle() { reset(); }
    fd_handle(fd_handle&& other) noexcept : fd_(other.release()) {}
    fd_handle& operator=(fd_handle&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

void set_nonblocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) fail("fcntl");
}

std::size_t content_length(const std::string& head) {
    // Header names compared without letter case; the first one counts.
    std::size_t pos = 0;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(pos, end - pos);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (name == "content-length") {
                try {
                    return std::stoul(line.substr(colon + 1));
                } catch (const std::exception&) {
                    return 0;
                }
            }
        }
        pos = end + 2;
    }
    return 0;
}

}  // namespace

struct fake_register::impl {
    fd_handle listener;
    fd_handle stop_read;
    fd_handle stop_write;
    std::uint16_t port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable recorded_changed;
    std::vector<action> current_script;
    std::vector<std::string> recorded;

    std::thread thread;

    bool stopping() const {
        pollfd p{stop_read.get(), POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }

    // Waits for events on fd until the deadline; false when told to stop or
    // the time ran out.
    bool wait(int fd, short events, clock::time_point deadline) const {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - clock::now());
            if (left.count() < 0) left = std::chrono::milliseconds{0};
            pollfd p[2] = {{stop_read.get(), POLLIN, 0}, {fd, events, 0}};
            int n = ::poll(p, fd >= 0 ? 2 : 1,
                           deadline == clock::time_point::max()
                               ? -1
                               : static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            if (p[0].revents) return false;
            return true;
        }
    }

    bool wait(int fd, short events) const { return wait(fd, events, clock::time_point::max()); }

    void sleep(std::chrono::milliseconds d) const { wait(-1, 0, clock::now() + d); }

    // Sends all bytes; false when the peer left or we were told to stop.
    bool send_all(int fd, std::string_view bytes) const {
        while (!bytes.empty()) {
            ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!wait(fd, POLLOUT)) return false;
                continue;
            }
            return false;
        }
        return true;
    }

    // False when the request was not whole by the deadline.
    bool read_request(int fd) {
        std::string bytes;
        std::size_t wanted = std::string::npos;
        char buffer[4096];
        const auto deadline = clock::now() + kRequestDeadline;
        bool whole = false;
        for (;;) {
            if (wanted != std::string::npos && bytes.size() >= wanted) {
                whole = true;
                break;
            }
            if (!wait(fd, POLLIN, deadline)) break;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (wanted == std::string::npos) {
                std::size_t end = bytes.find("\r\n\r\n");
                if (end != std::string::npos)
                    wanted = end + 4 + content_length(bytes.substr(0, end + 2));
            }
        }
        // Only a whole request is taken off the wire: bytes past it stay
        // recorded with it, since a client must not send them.
        {
            std::lock_guard lock(mutex);
            recorded.push_back(std::move(bytes));
        }
        recorded_changed.notify_all();
        return whole;
    }

    // False when the peer closed or the deadline passed before limit bytes came.
    bool read_part(int fd, std::uint64_t limit) {
        std::string bytes;
        char buffer[4096];
        const auto deadline = clock::now() + kRequestDeadline;
        while (bytes.size() < limit && wait(fd, POLLIN, deadline)) {
            const std::size_t want = std::min<std::uint64_t>(sizeof buffer, limit - bytes.size());
            ssize_t n = ::recv(fd, buffer, want, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        const bool whole = bytes.size() == limit;
        {
            std::lock_guard lock(mutex);
            recorded.push_back(std::move(bytes));
        }
        recorded_changed.notify_all();
        return whole;
    }

    // Reads and drops input until the peer closes; false when told to stop
    // or the deadline passed first.
    bool drain(int fd, clock::time_point deadline) const {
        char buffer[4096];
        for (;;) {
            if (!wait(fd, POLLIN, deadline)) return false;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return true;
        }
    }

    void close_orderly(fd_handle& conn) const {
        ::shutdown(conn.get(), SHUT_WR);
        drain(conn.get(), clock::now() + kDrainLimit);
        conn.reset();
    }

    void flood(int fd, const action& a) const {
        if (a.bytes.empty()) return;
        std::uint64_t sent = 0;
        // A limit of 0 means no limit: until the peer leaves.
        while (a.limit == 0 || sent < a.limit) {
            std::string_view chunk = a.bytes;
            if (a.limit != 0 && a.limit - sent < chunk.size())
                chunk = chunk.substr(0, static_cast<std::size_t>(a.limit - sent));
            if (!send_all(fd, chunk)) return;
            sent += chunk.size();
        }
    }

    void serve(fd_handle conn, const std::vector<action>& actions) {
        int fd = conn.get();
        for (const action& a : actions) {
            if (stopping()) return;
            switch (a.what) {
            case action::kind::read_request:
                if (!read_request(fd)) return close_orderly(conn);
                break;
            case action::kind::read_part:
                if (!read_part(fd, a.limit)) return close_orderly(conn);
                break;
            case action::kind::send:
                send_all(fd, a.bytes);
                break;
            case action::kind::drip:
                for (std::size_t i = 0; i < a.bytes.size() && !stopping(); ++i) {
                    if (i > 0) sleep(a.delay);
                    if (!send_all(fd, std::string_view(a.bytes).substr(i, 1))) break;
                }
                break;
            case action::kind::pause:
                sleep(a.delay);
                break;
            case action::kind::flood:
                flood(fd, a);
                break;
            case action::kind::close:
                close_orderly(conn);
                return;
            case action::kind::reset: {
                linger l{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                conn.reset();
                return;
            }
            case action::kind::hold:
                drain(fd, clock::time_point::max());
                break;
            }
        }
        close_orderly(conn);
    }

    void run() {
        while (!stopping()) {
            if (!wait(listener.get(), POLLIN)) return;
            fd_handle conn(::accept(listener.get(), nullptr, nullptr));
            if (conn.get() < 0) continue;
            set_nonblocking(conn.get());
            std::vector<action> actions;
            {
                std::lock_guard lock(mutex);
                actions = current_script;
            }
            serve(std::move(conn), actions);
        }
    }
};

fake_register::fake_register(std::uint16_t port) : impl_(std::make_unique<impl>()) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) fail("pipe");
    impl_->stop_read = fd_handle(pipe_fds[0]);
    impl_->stop_write = fd_handle(pipe_fds[1]);

    impl_->listener = fd_handle(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (impl_->listener.get() < 0) fail("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(impl_->listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        fail("bind");
    if (::listen(impl_->listener.get(), 16) != 0) fail("listen");
    socklen_t len = sizeof addr;
    if (::getsockname(impl_->listener.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        fail("getsockname");
    impl_->port = ntohs(addr.sin_port);
    set_nonblocking(impl_->listener.get());

    answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    impl_->thread = std::thread([this] { impl_->run(); });
}

fake_register::~fake_register() {
    char byte = 0;
    while (::write(impl_->stop_write.get(), &byte, 1) < 0 && errno == EINTR) {
    }
    impl_->thread.join();
}

std::uint16_t fake_register::port() const { return impl_->port; }

std::u16string fake_register::port_text() const {
    std::string digits = std::to_string(impl_->port);
    return std::u16string(digits.begin(), digits.end());
}

void fake_register::answer(std::string raw) {
    script({action::read_request(), action::send(std::move(raw)), action::close()});
}

void fake_register::script(std::vector<action> actions) {
    std::lock_guard lock(impl_->mutex);
    impl_->current_script = std::move(actions);
}

std::vector<std::string> fake_register::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

std::string fake_register::last_request() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.empty() ? std::string() : impl_->recorded.back();
}

bool fake_register::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->recorded_changed.wait_for(lock, limit,
                                            [&] { return impl_->recorded.size() >= count; });
}

std::string http_answer(const std::string& status_line, const std::string& body,
                        const std::string& content_type) {
    std::string raw = status_line + "\r\n";
    if (!content_type.empty()) raw += "Content-Type: " + content_type + "\r\n";
    raw += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return raw + body;
}

}  // namespace orvo::test
