#include "bare_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

#include "socket_io.h"

namespace orvo::bench {

std::string bare_exchange(std::uint16_t port, std::string_view request) {
    socket_fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("bare client: no connection");
    send_all(fd.get(), request);
    std::string answer;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n < 0) throw std::runtime_error("bare client: recv failed");
        if (n == 0) return answer;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string_view bare_body(std::string_view answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == answer.npos ? std::string_view() : answer.substr(end + 4);
}

}  // namespace orvo::bench
