// Windows sockets: non-blocking sockets whose events, and a stop request,
// are waited on with WSAWaitForMultipleEvents.
#include "platform/connection.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include <orvo/errors.h>

#include "platform/socket_errors.h"
#include "platform/sockets.h"

namespace orvo::detail {

namespace {

[[noreturn]] void fail(int code) { throw socket_error_from_system(code); }
[[noreturn]] void fail_last() { fail(::WSAGetLastError()); }

DWORD milliseconds_for_wait(std::chrono::milliseconds wait) {
    // A zero wait would not wait at all; INFINITE is reserved.
    return static_cast<DWORD>(std::clamp<std::int64_t>(wait.count(), 1, INFINITE - 1));
}

class unique_socket {
public:
    explicit unique_socket(SOCKET s = INVALID_SOCKET) : s_(s) {}
    ~unique_socket() {
        if (s_ != INVALID_SOCKET) ::closesocket(s_);
    }
    unique_socket(unique_socket&& other) noexcept : s_(std::exchange(other.s_, INVALID_SOCKET)) {}
    unique_socket& operator=(unique_socket&& other) noexcept {
        std::swap(s_, other.s_);
        return *this;
    }
    SOCKET get() const { return s_; }

private:
    SOCKET s_;
};

class unique_event {
public:
    unique_event() : e_(::WSACreateEvent()) {
        if (e_ == WSA_INVALID_EVENT) fail_last();
    }
    ~unique_event() { ::WSACloseEvent(e_); }
    unique_event(const unique_event&) = delete;
    unique_event& operator=(const unique_event&) = delete;
    WSAEVENT get() const { return e_; }

private:
    WSAEVENT e_;
};

// Sets an event when a stop is requested, so a wait on the socket wakes for
// it too. Without a possible stop there is no event.
class stop_wakeup {
public:
    explicit stop_wakeup(const std::stop_token& stop) {
        if (!stop.stop_possible()) return;
        event_.emplace();
        // Runs at once when the stop was requested already.
        callback_.emplace(stop, signal{event_->get()});
    }
    std::optional<WSAEVENT> event() const {
        return event_ ? std::optional(event_->get()) : std::nullopt;
    }

private:
    struct signal {
        WSAEVENT event;
        void operator()() const noexcept { ::WSASetEvent(event); }
    };

    std::optional<unique_event> event_;
    std::optional<std::stop_callback<signal>> callback_;  // after event_: goes first
};

}  // namespace

void sockets_ready() {
    // Once per process, as Windows sockets ask; never undone, the process's
    // end releases it.
    static const int started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (started != 0) fail(started);
}

int last_socket_error() noexcept { return ::WSAGetLastError(); }

struct connection::state {
    explicit state(const connection_options& options)
        : stop(options.stop),
          wakeup(options.stop),
          idle_ms(milliseconds_for_wait(options.idle_timeout)) {}

    void check_stop() const {
        if (stop.stop_requested()) throw cancelled(went_out);
    }

    // Waits for any of the socket's events, or a stop; then tells which came.
    WSANETWORKEVENTS wait(DWORD timeout_ms) {
        WSAEVENT events[2] = {socket_event.get(), WSA_INVALID_EVENT};
        DWORD count = 1;
        if (const auto stop_event = wakeup.event()) events[count++] = *stop_event;
        const DWORD ready = ::WSAWaitForMultipleEvents(count, events, FALSE, timeout_ms, FALSE);
        if (ready == WSA_WAIT_TIMEOUT) fail(WSAETIMEDOUT);
        if (ready == WSA_WAIT_FAILED) fail_last();
        check_stop();
        return events_seen();
    }

    // The socket's events since the last look. A reset may show here as a
    // close with an error while recv finds only the end.
    WSANETWORKEVENTS events_seen() {
        WSANETWORKEVENTS happened{};
        if (::WSAEnumNetworkEvents(sock.get(), socket_event.get(), &happened) != 0) fail_last();
        if ((happened.lNetworkEvents & FD_CLOSE) && happened.iErrorCode[FD_CLOSE_BIT] != 0)
            fail(happened.iErrorCode[FD_CLOSE_BIT]);
        return happened;
    }

    std::stop_token stop;
    stop_wakeup wakeup;
    DWORD idle_ms;
    unique_socket sock;
    unique_event socket_event;
    bool answer_due = false;
    bool went_out = false;
};

connection::connection(std::u16string_view host, std::uint16_t port,
                       const connection_options& options)
    : state_((sockets_ready(), std::make_unique<state>(options))) {
    state& s = *state_;
    s.check_stop();
    const endpoint ep = look_up_host(host, port, options.stop, options.lookup);
    s.sock = unique_socket(::WSASocketW(ep.address.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                        WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
    if (s.sock.get() == INVALID_SOCKET) fail_last();
    // Makes the socket non-blocking too.
    if (::WSAEventSelect(s.sock.get(), s.socket_event.get(),
                         FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0)
        fail_last();
    if (::connect(s.sock.get(), reinterpret_cast<const sockaddr*>(&ep.address), ep.length) == 0)
        return;
    if (::WSAGetLastError() != WSAEWOULDBLOCK) fail_last();
    // The system's own connect attempt decides how long to wait.
    for (;;) {
        const WSANETWORKEVENTS happened = s.wait(INFINITE);
        if (!(happened.lNetworkEvents & FD_CONNECT)) continue;
        if (const int error = happened.iErrorCode[FD_CONNECT_BIT]; error != 0) fail(error);
        return;
    }
}

connection::~connection() = default;

bool connection::request_went_out() const noexcept { return state_->went_out; }

void connection::send_all(std::string_view bytes) {
    state& s = *state_;
    while (!bytes.empty()) {
        s.check_stop();
        const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
        const int sent = ::send(s.sock.get(), bytes.data(), size, 0);
        if (sent != SOCKET_ERROR) {
            if (sent > 0) s.went_out = true;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (::WSAGetLastError() == WSAEWOULDBLOCK) {
            // FD_WRITE comes once there is room again; a reset shows in the next send.
            s.wait(s.idle_ms);
        } else {
            fail_last();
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
        if (std::exchange(s.answer_due, false)) s.wait(s.idle_ms);
        s.check_stop();
        const int wanted = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        const int got = ::recv(s.sock.get(), buffer, wanted, 0);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got == 0) {
            s.events_seen();
            return 0;
        }
        if (::WSAGetLastError() != WSAEWOULDBLOCK) fail_last();
        // An event seen earlier may wake this wait for nothing: the loop asks again.
        s.wait(s.idle_ms);
    }
}

}  // namespace orvo::detail
