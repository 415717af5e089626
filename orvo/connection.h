// One TCP connection to the register. The only place that makes socket calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_source.h"

namespace orvo::detail {

class connection : public byte_source {
public:
    // host as split from the address (brackets kept); throws socket_error.
    connection(std::u16string_view host, std::uint16_t port,
               std::chrono::milliseconds idle_timeout);
    ~connection() override;
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    void send_all(std::string_view bytes);
    std::size_t read(char* buffer, std::size_t size) override;

private:
    [[noreturn]] static void fail(int errno_value);

    int fd_ = -1;
    std::chrono::milliseconds idle_timeout_;
};

}  // namespace orvo::detail
