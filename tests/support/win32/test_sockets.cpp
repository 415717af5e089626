/*
 * Gives the tests TCP sockets on the loopback address through Winsock, and a connected pair that
 * wakes a poll. Creating, binding, listening and connecting throw the Winsock error as a
 * system_error; sending, receiving and polling return the raw result, for the caller to look up
 * with last_error and the predicates beside it. Winsock is started by whichever of tcp_socket and
 * has_ipv6_loopback runs first, so a socket from elsewhere must not come before them.
 */
#include "../test_sockets.h"

#include <system_error>

namespace orvo::test::net {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(::WSAGetLastError(), std::system_category(), what);
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Windows sockets want to be asked for once per process before any call.
void sockets_ready() {
    // A function's static is initialised once even when threads race here, and the kept result
    // makes later calls throw again after a failed start.
    static const int started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    // WSAStartup returns its error directly; WSAGetLastError cannot be relied on before a
    // successful start.
    if (started != 0) throw std::system_error(started, std::system_category(), "WSAStartup");
}

// Winsock takes lengths as int, so a large size_t could turn negative. A request for 3 GiB becomes
// one for 1 GiB, and the caller sees a short count.
int clamp_size(std::size_t size) { return size > 1u << 30 ? 1 << 30 : static_cast<int>(size); }

}  // namespace

void socket_handle::reset() {
    if (s_ != kNoSocket) ::closesocket(s_);
    s_ = kNoSocket;
}

socket_handle tcp_socket(int family) {
    sockets_ready();
    // Not inheritable: a child process holding a copy would keep the connection open after this
    // side closes it.
    socket_handle s(::WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                 WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
    if (s.get() == kNoSocket) fail("socket");
    return s;
}

std::uint16_t bind_loopback(const socket_handle& s, std::uint16_t port) {
    sockaddr_in address = loopback(port);
    int size = sizeof address;
    if (::bind(s.get(), reinterpret_cast<sockaddr*>(&address), size) != 0) fail("bind");
    // Overwrites address with what was really bound, so port 0 comes back as the port the system
    // picked.
    if (::getsockname(s.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        fail("getsockname");
    return ntohs(address.sin_port);
}

void listen_on(const socket_handle& s, int backlog) {
    if (::listen(s.get(), backlog) != 0) fail("listen");
}

void connect_loopback(const socket_handle& s, std::uint16_t port) {
    const sockaddr_in address = loopback(port);
    connect_address(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

void connect_address(const socket_handle& s, const sockaddr* address, socklen_t size) {
    if (::connect(s.get(), address, size) != 0) fail("connect");
}

bool has_ipv6_loopback() {
    sockets_ready();
    // Made directly, as tcp_socket would throw where the family is missing, and here that is
    // simply a false.
    const socket_handle probe(::WSASocketW(AF_INET6, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                           WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
    sockaddr_in6 loopback{};
    loopback.sin6_family = AF_INET6;
    loopback.sin6_addr = in6addr_loopback;
    return probe.get() != kNoSocket &&
           ::bind(probe.get(), reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0;
}

void set_nonblocking(const socket_handle& s) {
    u_long on = 1;
    if (::ioctlsocket(s.get(), FIONBIO, &on) != 0) fail("ioctlsocket");
}

// Does not throw: on failure the handle holds kNoSocket, which the caller must check, as
// wake_signal does.
socket_handle accept_one(const socket_handle& listener) {
    return socket_handle(::accept(listener.get(), nullptr, nullptr));
}

std::ptrdiff_t send_some(native_socket s, const char* data, std::size_t size) {
    return ::send(s, data, clamp_size(size), 0);
}

std::ptrdiff_t receive_some(native_socket s, char* data, std::size_t size) {
    return ::recv(s, data, clamp_size(size), 0);
}

std::ptrdiff_t peek_some(native_socket s, char* data, std::size_t size) {
    // The bytes stay queued, and the next receive_some gets them again.
    return ::recv(s, data, clamp_size(size), MSG_PEEK);
}

void shutdown_sending(native_socket s) { ::shutdown(s, SD_SEND); }

void reset_on_close(native_socket s) {
    // Lingering for zero seconds makes closesocket drop unsent data and send a reset, which the
    // peer sees as connection_reset.
    const linger l{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
}

int poll_sockets(pollfd* fds, std::size_t count, int timeout_ms) {
    return ::WSAPoll(fds, static_cast<ULONG>(count), timeout_ms);
}

int last_error() { return ::WSAGetLastError(); }
bool would_block(int error) { return error == WSAEWOULDBLOCK; }
bool interrupted(int error) { return error == WSAEINTR; }
bool connection_reset(int error) { return error == WSAECONNRESET; }
bool connection_refused(int error) { return error == WSAECONNREFUSED; }

// No pipe can be polled here: a connected pair of loopback sockets instead.
wake_signal::wake_signal() {
    // One thread can do both sides because the system completes the connection into the listener's
    // backlog before accept is called. The listener must therefore be listening before the
    // connect; it closes when the constructor ends, and the pair lives on.
    const socket_handle listener = tcp_socket();
    const std::uint16_t port = bind_loopback(listener, 0);
    listen_on(listener, 1);
    write_ = tcp_socket();
    connect_loopback(write_, port);
    read_ = accept_one(listener);
    if (read_.get() == kNoSocket) fail("accept");
}

void wake_signal::signal() {
    const char byte = 0;
    ::send(write_.get(), &byte, 1, 0);
}

}  // namespace orvo::test::net
