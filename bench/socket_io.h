// Blocking socket helpers shared by the loopback server and the bare client.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvo::bench {

// A file descriptor closed on scope exit.
class socket_fd {
public:
    explicit socket_fd(int fd) : fd_(fd) {}
    ~socket_fd();
    socket_fd(socket_fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    socket_fd(const socket_fd&) = delete;
    socket_fd& operator=(const socket_fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void send_all(int fd, std::string_view bytes);
// Reads a request's head and its Content-Length body.
void read_request(int fd);

}  // namespace orvo::bench
