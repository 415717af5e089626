#include "connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "ascii.h"
#include "socket_errors.h"
#include "text.h"

namespace orvo::detail {

namespace {

struct endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// Four dot-separated numbers from 0 to 255, and nothing else.
bool parse_dotted_quad(std::string_view text, in_addr& out) {
    std::uint32_t value = 0;
    int parts = 0;
    std::size_t pos = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        unsigned part = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            part = part * 10 + unsigned(text[pos++] - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || part > 255) return false;
        value = (value << 8) | part;
        if (++parts < 4) {
            if (pos >= text.size() || text[pos] != '.') return false;
            ++pos;
        }
    }
    if (pos != text.size()) return false;
    out.s_addr = htonl(value);
    return true;
}

endpoint ipv4(in_addr address, std::uint16_t port) {
    endpoint ep;
    auto* sin = reinterpret_cast<sockaddr_in*>(&ep.address);
    sin->sin_family = AF_INET;
    sin->sin_port = htons(port);
    sin->sin_addr = address;
    ep.length = sizeof(sockaddr_in);
    return ep;
}

struct addrinfo_deleter {
    void operator()(addrinfo* ai) const { freeaddrinfo(ai); }
};

endpoint resolve(std::u16string_view host_text, std::uint16_t port) {
    const std::string host = to_utf8(host_text);
    in_addr v4{};
    if (parse_dotted_quad(host, v4)) return ipv4(v4, port);
    if (iequals_ascii(host, "localhost")) {
        v4.s_addr = htonl(INADDR_LOOPBACK);
        return ipv4(v4, port);
    }

    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    const std::string name = bracketed ? host.substr(1, host.size() - 2) : host;
    addrinfo hints{};
    hints.ai_family = bracketed ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = bracketed ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    if (const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found); rc != 0)
        throw socket_error_from_resolver(rc);
    std::unique_ptr<addrinfo, addrinfo_deleter> owner(found);

    endpoint ep;
    std::memcpy(&ep.address, found->ai_addr, found->ai_addrlen);
    ep.length = found->ai_addrlen;
    auto* sa = reinterpret_cast<sockaddr*>(&ep.address);
    if (sa->sa_family == AF_INET6) reinterpret_cast<sockaddr_in6*>(sa)->sin6_port = htons(port);
    else reinterpret_cast<sockaddr_in*>(sa)->sin_port = htons(port);
    return ep;
}

}  // namespace

unique_fd::~unique_fd() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

unique_fd connect_to(const endpoint& ep, std::chrono::milliseconds idle_timeout) {
    unique_fd fd(::socket(ep.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) throw socket_error_from_errno(errno);
    // The system's own connect attempt decides how long to wait.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&ep.address), ep.length) != 0)
        throw socket_error_from_errno(errno);
    // The idle wait is set only now, as it would bound connecting too. Blocking
    // calls with a timeout cost one system call each, where poll first costs two.
    // A zero timeval would mean no limit at all.
    const auto ms = std::max<std::int64_t>(idle_timeout.count(), 1);
    const timeval wait{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0 ||
        ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0)
        throw socket_error_from_errno(errno);
    return fd;
}

}  // namespace

connection::connection(std::u16string_view host, std::uint16_t port,
                       std::chrono::milliseconds idle_timeout)
    : fd_(connect_to(resolve(host, port), idle_timeout)) {}

// A call that times out fails with EAGAIN; the user sees a timed-out connection.
[[noreturn]] void connection::fail(int errno_value) {
    throw socket_error_from_errno(errno_value == EAGAIN || errno_value == EWOULDBLOCK ? ETIMEDOUT
                                                                                      : errno_value);
}

void connection::send_all(std::string_view bytes) {
    while (!bytes.empty()) {
        // A register that reset the connection must give an error, not SIGPIPE.
        const ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::size_t connection::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::recv(fd_.get(), buffer, size, 0);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail(errno);
    }
}

}  // namespace orvo::detail
