#include "fake_register.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "test_sockets.h"

namespace orvo::test {
namespace {

using clock = std::chrono::steady_clock;

// An orderly close waits this long for the client to go first, so that
// unread request bytes never turn our FIN into a RST.
constexpr std::chrono::milliseconds kDrainLimit{2000};
// A malformed request fails the test fast instead of costing the client's
// idle wait.
constexpr std::chrono::milliseconds kRequestDeadline{5000};

using net::native_socket;
using net::socket_handle;

bool retry(int error) { return net::interrupted(error) || net::would_block(error); }

// Returns 0 when the header is absent or its value does not parse, which makes the request end at
// its blank line.
std::size_t content_length(const std::string& head) {
    // Header names compared without letter case; the first one counts.
    std::size_t pos = 0;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        // A last line without CRLF runs to the end of head; pos then lands past the size and the
        // loop stops.
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(pos, end - pos);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // The unsigned char parameter matters: tolower is undefined for negative values, which
            // a plain char can hold.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (name == "content-length") {
                try {
                    // stoul skips leading blanks and stops at the first non-digit, so " 12" gives
                    // 12; text without a number throws and ends in the catch.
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
    socket_handle listener;
    net::wake_signal stop;
    std::uint16_t port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable recorded_changed;
    std::vector<action> current_script;
    std::vector<std::string> recorded;

    std::thread thread;

    // A timeout of 0 makes this a check that does not block. The signal byte is not read out here
    // or in wait, so once signalled the answer stays true.
    bool stopping() const {
        pollfd p{stop.readable(), POLLIN, 0};
        return net::poll_sockets(&p, 1, 0) > 0;
    }

    // Waits for events on fd until the deadline; false when told to stop or
    // the time ran out.
    bool wait(native_socket fd, short events, clock::time_point deadline) const {
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() < 0) left = std::chrono::milliseconds{0};
            pollfd p[2] = {{stop.readable(), POLLIN, 0}, {fd, events, 0}};
            int n = net::poll_sockets(
                p, fd != net::kNoSocket ? 2 : 1,
                deadline == clock::time_point::max()
                    ? -1
                    : static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
            if (n < 0 && net::interrupted(net::last_error())) continue;
            if (n <= 0) return false;
            if (p[0].revents) return false;
            return true;
        }
    }

    bool wait(native_socket fd, short events) const {
        return wait(fd, events, clock::time_point::max());
    }

    void sleep(std::chrono::milliseconds d) const { wait(net::kNoSocket, 0, clock::now() + d); }

    // Sends all bytes; false when the peer left or we were told to stop.
    bool send_all(native_socket fd, std::string_view bytes) const {
        // One send may take only part of the bytes: if 4 of 10 go out, the view shrinks to the
        // last 6 and the loop sends those.
        while (!bytes.empty()) {
            const std::ptrdiff_t n = net::send_some(fd, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            const int error = n < 0 ? net::last_error() : 0;
            if (n < 0 && net::interrupted(error)) continue;
            if (n < 0 && net::would_block(error)) {
                // There is no deadline here, so a peer that stays connected but does not read
                // holds the thread until stop is signalled.
                if (!wait(fd, POLLOUT)) return false;
                continue;
            }
            return false;
        }
        return true;
    }

    // False when the request was not whole by the deadline.
    bool read_request(native_socket fd) {
        std::string bytes;
        // npos means that the end of the head has not been seen yet, so the full length is still
        // unknown.
        std::size_t wanted = std::string::npos;
        char buffer[4096];
        const auto deadline = clock::now() + kRequestDeadline;
        bool whole = false;
        for (;;) {
            if (wanted != std::string::npos && bytes.size() >= wanted) {
                whole = true;
                break;
            }
            // Leaving the loop here or below still records what came, so a test can look at a
            // partial request.
            if (!wait(fd, POLLIN, deadline)) break;
            const std::ptrdiff_t n = net::receive_some(fd, buffer, sizeof buffer);
            if (n < 0 && retry(net::last_error())) continue;
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (wanted == std::string::npos) {
                std::size_t end = bytes.find("\r\n\r\n");
                // The substring keeps the CRLF of the last header line. With the blank line found
                // at end 40 and a Content-Length of 5, wanted is 40 + 4 + 5 = 49.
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
        // Notified after the lock is released, so a woken waiter can take the mutex at once.
        recorded_changed.notify_all();
        return whole;
    }

    // False when the peer closed or the deadline passed before limit bytes came.
    bool read_part(native_socket fd, std::uint64_t limit) {
        std::string bytes;
        char buffer[4096];
        const auto deadline = clock::now() + kRequestDeadline;
        // A limit of 0 skips the loop, records an empty string and counts as whole.
        while (bytes.size() < limit && wait(fd, POLLIN, deadline)) {
            // Asking for no more than what is missing leaves later bytes unread in the socket.
            // With a limit of 5000, a full first read of 4096 leaves 904 to ask for.
            const std::size_t want = std::min<std::uint64_t>(sizeof buffer, limit - bytes.size());
            const std::ptrdiff_t n = net::receive_some(fd, buffer, want);
            if (n < 0 && retry(net::last_error())) continue;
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
    bool drain(native_socket fd, clock::time_point deadline) const {
        char buffer[4096];
        for (;;) {
            if (!wait(fd, POLLIN, deadline)) return false;
            const std::ptrdiff_t n = net::receive_some(fd, buffer, sizeof buffer);
            if (n < 0 && retry(net::last_error())) continue;
            // 0 is the peer's orderly close; any other error also counts as the peer being gone.
            if (n <= 0) return true;
        }
    }

    // Our FIN goes out first, so a client that reads until the end of the stream sees it and can
    // close in turn. The result of drain is ignored because the socket is closed either way.
    void close_orderly(socket_handle& conn) const {
        net::shutdown_sending(conn.get());
        drain(conn.get(), clock::now() + kDrainLimit);
        conn.reset();
    }

    void flood(native_socket fd, const action& a) const {
        // Empty bytes would leave sent unchanged, and the loop below would not end.
        if (a.bytes.empty()) return;
        std::uint64_t sent = 0;
        // A limit of 0 means no limit: until the peer leaves.
        while (a.limit == 0 || sent < a.limit) {
            // The last chunk is cut to fit the limit: 10 bytes with a limit of 25 go out as 10, 10
            // and 5.
            std::string_view chunk = a.bytes;
            if (a.limit != 0 && a.limit - sent < chunk.size())
                chunk = chunk.substr(0, static_cast<std::size_t>(a.limit - sent));
            if (!send_all(fd, chunk)) return;
            sent += chunk.size();
        }
    }

    void serve(socket_handle conn, const std::vector<action>& actions) {
        const native_socket fd = conn.get();
        for (const action& a : actions) {
            if (stopping()) return;
            switch (a.what) {
            case action::kind::read_request:
                if (!read_request(fd)) return close_orderly(conn);
                break;
            case action::kind::read_part:
                if (!read_part(fd, a.limit)) return close_orderly(conn);
                break;
            case action::kind::send: send_all(fd, a.bytes); break;
            case action::kind::drip:
                for (std::size_t i = 0; i < a.bytes.size() && !stopping(); ++i) {
                    if (i > 0) sleep(a.delay);
                    if (!send_all(fd, std::string_view(a.bytes).substr(i, 1))) break;
                }
                break;
            case action::kind::pause: sleep(a.delay); break;
            case action::kind::flood: flood(fd, a); break;
            case action::kind::close: close_orderly(conn); return;
            case action::kind::reset: {
                net::reset_on_close(fd);
                conn.reset();
                return;
            }
            case action::kind::hold: drain(fd, clock::time_point::max()); break;
            }
        }
        close_orderly(conn);
    }

    void run() {
        while (!stopping()) {
            if (!wait(listener.get(), POLLIN)) return;
            socket_handle conn = net::accept_one(listener);
            // The listener does not block, so a connection that vanished between poll and accept
            // gives no socket here and the loop goes back to waiting.
            if (conn.get() == net::kNoSocket) continue;
            // With a socket that does not block, a send or receive returns at once and the waiting
            // happens in wait, where the stop signal is seen.
            net::set_nonblocking(conn);
            std::vector<action> actions;
            {
                std::lock_guard lock(mutex);
                // Copied so that the lock is not held while serving; a script set meanwhile
                // applies from the next connection.
                actions = current_script;
            }
            serve(std::move(conn), actions);
        }
    }
};

fake_register::fake_register(std::uint16_t port) : impl_(std::make_unique<impl>()) {
    impl_->listener = net::tcp_socket();
    impl_->port = net::bind_loopback(impl_->listener, port);
    net::listen_on(impl_->listener, 16);
    net::set_nonblocking(impl_->listener);

    // Set before the thread starts, so even the first connection finds a script.
    answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    impl_->thread = std::thread([this] { impl_->run(); });
}

// The signal must come before the join, or run would go on waiting for connections. impl_ is
// destroyed only after the thread has ended.
fake_register::~fake_register() {
    impl_->stop.signal();
    impl_->thread.join();
}

std::uint16_t fake_register::port() const { return impl_->port; }

std::u16string fake_register::port_text() const {
    // Decimal digits are ASCII, so widening each char gives the same character in UTF-16.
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
    // The condition is checked before waiting, so requests recorded earlier count too: count is a
    // total since construction, not a number of new ones.
    return impl_->recorded_changed.wait_for(lock, limit,
                                            [&] { return impl_->recorded.size() >= count; });
}

// status_line comes without its CRLF. The length is counted in bytes, and an empty content_type
// leaves that header out.
std::string http_answer(const std::string& status_line, const std::string& body,
                        const std::string& content_type) {
    std::string raw = status_line + "\r\n";
    if (!content_type.empty()) raw += "Content-Type: " + content_type + "\r\n";
    raw += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return raw + body;
}

}  // namespace orvo::test
