// A listener on 127.0.0.1 whose queue is full: a further connect is never
// answered, so a client stays in its connect for as long as it waits.
#pragma once

#include <cstdint>
#include <string>

#include "test_sockets.h"

namespace orvo::test {

class full_listener {
public:
    full_listener() {
        port_ = net::bind_loopback(listener_, 0);
        net::listen_on(listener_, 0);
        net::connect_loopback(filler_, port_);
    }

    std::u16string port_text() const {
        const std::string digits = std::to_string(port_);
        return {digits.begin(), digits.end()};
    }

private:
    net::socket_handle listener_ = net::tcp_socket();
    net::socket_handle filler_ = net::tcp_socket();
    std::uint16_t port_ = 0;
};

}  // namespace orvo::test
