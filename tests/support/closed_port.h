// A port on 127.0.0.1 where nothing listens: bound, then let go.
#pragma once

#include <cstdint>

#include "test_sockets.h"

namespace orvo::test {

inline std::uint16_t closed_port() {
    const net::socket_handle s = net::tcp_socket();
    return net::bind_loopback(s, 0);
}

}  // namespace orvo::test
