// The few socket calls the test support makes, the same on every platform:
// one file per platform beside this header.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

#include <cstddef>
#include <cstdint>
#include <utility>

namespace orvo::test::net {

#ifdef _WIN32
using native_socket = SOCKET;
constexpr native_socket kNoSocket = INVALID_SOCKET;
#else
using native_socket = int;
constexpr native_socket kNoSocket = -1;
#endif

// Closes its socket when it goes.
class socket_handle {
public:
    socket_handle() = default;
    explicit socket_handle(native_socket s) : s_(s) {}
    ~socket_handle() { reset(); }
    socket_handle(socket_handle&& other) noexcept : s_(other.release()) {}
    socket_handle& operator=(socket_handle&& other) noexcept {
        if (this != &other) {
            reset();
            s_ = other.release();
        }
        return *this;
    }
    native_socket get() const { return s_; }
    native_socket release() { return std::exchange(s_, kNoSocket); }
    void reset();

private:
    native_socket s_ = kNoSocket;
};

// Each throws std::system_error naming the call that failed.
socket_handle tcp_socket(int family = AF_INET);
// Binds to 127.0.0.1 at port (a free one when 0); returns the port bound.
std::uint16_t bind_loopback(const socket_handle& s, std::uint16_t port);
void listen_on(const socket_handle& s, int backlog);
void connect_loopback(const socket_handle& s, std::uint16_t port);
void connect_address(const socket_handle& s, const sockaddr* address, socklen_t size);
// A new socket connected to address ("127.0.0.1", "::1") at port.
socket_handle connect_to(const char* address, std::uint16_t port);
// True when a socket binds to ::1 here.
bool has_ipv6_loopback();
void set_nonblocking(const socket_handle& s);

// An invalid socket when none was waiting.
socket_handle accept_one(const socket_handle& listener);
// Bytes sent or received; -1 on failure, with last_error() telling why.
std::ptrdiff_t send_some(native_socket s, const char* data, std::size_t size);
std::ptrdiff_t receive_some(native_socket s, char* data, std::size_t size);
// What receive_some would take, left where it is; after a poll found the
// socket readable, as Windows has no call that never blocks.
std::ptrdiff_t peek_some(native_socket s, char* data, std::size_t size);
void shutdown_sending(native_socket s);
// The next close resets the connection (RST) instead of closing it.
void reset_on_close(native_socket s);

// poll(2) on every platform; timeout -1 waits without end.
int poll_sockets(pollfd* fds, std::size_t count, int timeout_ms);
// The last failure's code; a std::system_error from these calls holds the same.
int last_error();
bool would_block(int error);
bool interrupted(int error);
bool connection_reset(int error);
bool connection_refused(int error);

// A socket that turns readable once signalled: wakes a poll from another thread.
class wake_signal {
public:
    wake_signal();
    native_socket readable() const { return read_.get(); }
    void signal();

private:
    socket_handle read_;
    socket_handle write_;
};

}  // namespace orvo::test::net
