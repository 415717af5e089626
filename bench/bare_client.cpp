#include "bare_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <stdexcept>

#include "socket_io.h"

namespace orvo::bench {

bare_answer bare_exchange(std::uint16_t port, std::string_view request) {
    socket_fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("bare client: no connection");
    send_all(fd.get(), request);
    bare_answer answer;
    std::size_t capacity = 0;
    for (;;) {
        // Leaves each recv at least 64 KiB of room: the first byte received into the initial 64
        // KiB already doubles the buffer to 128 KiB.
        if (capacity - answer.size < 64 * 1024) {
            capacity = capacity == 0 ? 64 * 1024 : capacity * 2;
            answer.bytes.reset(static_cast<char*>(std::realloc(answer.bytes.release(), capacity)));
            if (!answer.bytes) throw std::bad_alloc();
        }
        const ssize_t n =
            ::recv(fd.get(), answer.bytes.get() + answer.size, capacity - answer.size, 0);
        if (n < 0) throw std::runtime_error("bare client: recv failed");
        if (n == 0) return answer;
        answer.size += static_cast<std::size_t>(n);
    }
}

std::size_t bare_body_offset(std::string_view answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == answer.npos ? answer.size() : end + 4;
}

std::size_t bare_dechunk(char* body, std::size_t size) {
    std::size_t in = 0;
    std::size_t out = 0;
    for (;;) {
        char* end = nullptr;
        const std::size_t chunk = std::strtoul(body + in, &end, 16);
        in = static_cast<std::size_t>(end - body);
        in = static_cast<std::size_t>(
                 static_cast<const char*>(std::memchr(body + in, '\n', size - in)) - body) +
             1;
        if (chunk == 0) return out;
        std::memmove(body + out, body + in, chunk);
        out += chunk;
        in += chunk + 2;
    }
}

}  // namespace orvo::bench
