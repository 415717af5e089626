#include "raw_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "http/form_encoding.h"

namespace orvo::test {
namespace {

struct socket_fd {
    int fd;
    ~socket_fd() { ::close(fd); }
};

int connect_to(std::uint16_t port, const char* address) {
    const bool v6 = std::strchr(address, ':') != nullptr;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage storage{};
    socklen_t size = 0;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        ::inet_pton(AF_INET6, address, &a->sin6_addr);
        size = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        ::inet_pton(AF_INET, address, &a->sin_addr);
        size = sizeof *a;
    }
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&storage), size) != 0)
        throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

}  // namespace

raw_answer raw_exchange(std::uint16_t port, std::string_view request,
                        std::chrono::milliseconds limit, const char* address) {
    const socket_fd s{connect_to(port, address)};
    raw_answer answer;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("no end of the answer in time");
        pollfd p{s.fd, static_cast<short>(POLLIN | (request.empty() ? 0 : POLLOUT)), 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        if (p.revents & POLLOUT) {
            const ssize_t n = ::send(s.fd, request.data(), request.size(), MSG_NOSIGNAL);
            if (n > 0) request.remove_prefix(static_cast<std::size_t>(n));
            if (n < 0 && errno != EAGAIN) request = {};      // it stopped reading: read what came
            if (request.empty()) ::shutdown(s.fd, SHUT_WR);  // the end of a request cut short
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                answer.bytes.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EAGAIN) continue;
            answer.reset = n < 0 && errno == ECONNRESET;
            return answer;
        }
    }
}

std::string form_post(std::string_view path, std::string_view body, std::string_view version) {
    return "POST " + std::string(path) + " " + std::string(version) +
           "\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string body_of(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

int status_of(const std::string& answer) {
    const auto space = answer.find(' ');
    return space == std::string::npos ? -1 : std::atoi(answer.c_str() + space + 1);
}

std::string set_faults(std::uint16_t port, const std::vector<std::string>& rules) {
    std::vector<std::u16string> fields;
    for (const std::string& rule : rules)
        fields.push_back(u"rule=" + std::u16string(rule.begin(), rule.end()));
    const raw_answer a =
        raw_exchange(port, form_post("/_faults", orvo::detail::encode_form(fields)));
    if (status_of(a.bytes) != 200) throw std::runtime_error("/_faults refused: " + a.bytes);
    return body_of(a.bytes);
}

}  // namespace orvo::test
