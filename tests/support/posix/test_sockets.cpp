/*
 * Wraps the POSIX socket calls in two styles. Setup calls such as bind, listen and connect throw
 * through fail(), which reads errno and so must run straight after the failed call. Accepting,
 * sending, receiving and polling instead hand back the raw result, for the caller to sort out with
 * last_error() and the predicates on its code. Descriptors opened here are close-on-exec, so a
 * child process started by a test does not keep a connection or port open.
 */
#include "../test_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvo::test::net {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

}  // namespace

// Descriptor 0 is valid, hence >= 0. Setting kNoSocket afterwards makes a second reset() harmless,
// which matters because the destructor calls it too.
void socket_handle::reset() {
    if (s_ >= 0) ::close(s_);
    s_ = kNoSocket;
}

socket_handle tcp_socket(int family) {
    socket_handle s(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.get() < 0) fail("socket");
    return s;
}

std::uint16_t bind_loopback(const socket_handle& s, std::uint16_t port) {
    sockaddr_in address = loopback(port);
    socklen_t size = sizeof address;
    if (::bind(s.get(), reinterpret_cast<sockaddr*>(&address), size) != 0) fail("bind");
    // With port 0 the kernel picks the port during bind, so the address is read back: asked for 0,
    // the caller may get 49152, say. The result is converted back from network byte order.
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

// Answers by trying: the socket may fail to open where IPv6 is absent, or the bind may fail where
// ::1 is not configured. Port 0 avoids a clash with a port in use, and the probe closes on return.
bool has_ipv6_loopback() {
    const socket_handle probe(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in6 loopback{};
    loopback.sin6_family = AF_INET6;
    loopback.sin6_addr = in6addr_loopback;
    return probe.get() >= 0 &&
           ::bind(probe.get(), reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0;
}

void set_nonblocking(const socket_handle& s) {
    // The present flags are read first, since F_SETFL replaces the whole set and would otherwise
    // clear the others.
    const int flags = ::fcntl(s.get(), F_GETFL);
    if (flags < 0 || ::fcntl(s.get(), F_SETFL, flags | O_NONBLOCK) < 0) fail("fcntl");
}

socket_handle accept_one(const socket_handle& listener) {
    // A failure gives -1, which equals kNoSocket, so the handle comes back empty and errno still
    // tells why.
    return socket_handle(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
}

std::ptrdiff_t send_some(native_socket s, const char* data, std::size_t size) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE, which
    // would end the test program.
    return ::send(s, data, size, MSG_NOSIGNAL);
}

std::ptrdiff_t receive_some(native_socket s, char* data, std::size_t size) {
    return ::recv(s, data, size, 0);
}

std::ptrdiff_t peek_some(native_socket s, char* data, std::size_t size) {
    return ::recv(s, data, size, MSG_PEEK | MSG_DONTWAIT);
}

void shutdown_sending(native_socket s) { ::shutdown(s, SHUT_WR); }

void reset_on_close(native_socket s) {
    // Linger on with a time of zero: close drops unsent data and sends RST.
    const linger l{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

int poll_sockets(pollfd* fds, std::size_t count, int timeout_ms) {
    return ::poll(fds, static_cast<nfds_t>(count), timeout_ms);
}

int last_error() { return errno; }
bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
bool interrupted(int error) { return error == EINTR; }
bool connection_reset(int error) { return error == ECONNRESET; }
bool connection_refused(int error) { return error == ECONNREFUSED; }

wake_signal::wake_signal() {
    // A pipe serves as the signal: fds[0] is the end to poll, fds[1] the end signal() writes to.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
    read_ = socket_handle(fds[0]);
    write_ = socket_handle(fds[1]);
}

void wake_signal::signal() {
    const char byte = 0;
    // The byte's value means nothing; its presence makes the read end readable. Only a write
    // interrupted by a signal handler is tried again.
    while (::write(write_.get(), &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace orvo::test::net
