// A listener on 127.0.0.1 whose queue is full: a further connect is never
// answered, so a client stays in its connect for as long as it waits.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

namespace orvo::test {

class full_listener {
public:
    full_listener() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (listener_ < 0 || filler_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
            ::connect(filler_, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
            const int error = errno;
            close_both();
            throw std::system_error(error, std::generic_category(), "full_listener");
        }
        port_ = ntohs(addr.sin_port);
    }
    ~full_listener() { close_both(); }
    full_listener(const full_listener&) = delete;
    full_listener& operator=(const full_listener&) = delete;

    std::u16string port_text() const {
        const std::string digits = std::to_string(port_);
        return {digits.begin(), digits.end()};
    }

private:
    void close_both() {
        if (filler_ >= 0) ::close(filler_);
        if (listener_ >= 0) ::close(listener_);
    }

    int listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::uint16_t port_ = 0;
};

}  // namespace orvo::test
