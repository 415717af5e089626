/*
 * Closes owned descriptors, sends whole buffers, and reads one request off a socket, discarding
 * its bytes.
 */
#include "socket_io.h"

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace orvo::bench {

socket_fd::~socket_fd() {
    // A moved-from object holds -1, so the descriptor is closed once.
    if (fd_ >= 0) ::close(fd_);
}

void send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) throw std::runtime_error("send failed");
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void read_request(int fd) {
    std::string got;
    char buffer[4096];
    std::size_t wanted = std::string::npos;
    while (got.size() < wanted) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        got.append(buffer, static_cast<std::size_t>(n));
        if (wanted == std::string::npos) {
            const auto end = got.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            const auto length = got.find("Content-Length: ");
            // Blank line at 60 and length 12 give 60 + 4 + 12 = 76; an absent header is npos, so
            // no body.
            wanted =
                end + 4 + (length < end ? std::strtoul(got.c_str() + length + 16, nullptr, 10) : 0);
        }
    }
}

}  // namespace orvo::bench
