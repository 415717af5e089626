// One TCP connection to the register. The only place that makes socket calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "byte_source.h"

namespace orvo::detail {

// Closes its descriptor when it goes, also when a constructor throws.
class unique_fd {
public:
    explicit unique_fd(int fd) : fd_(fd) {}
    ~unique_fd();
    unique_fd(unique_fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

class connection : public byte_source {
public:
    // host as split from the address (brackets kept); throws socket_error.
    connection(std::u16string_view host, std::uint16_t port,
               std::chrono::milliseconds idle_timeout);

    void send_all(std::string_view bytes);
    std::size_t read(char* buffer, std::size_t size) override;

private:
    [[noreturn]] static void fail(int errno_value);

    unique_fd fd_;
};

}  // namespace orvo::detail
