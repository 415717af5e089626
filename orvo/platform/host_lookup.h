// From a host text to the address to connect to.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string_view>

#include "sockets.h"

namespace orvo::detail {

struct endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// The system's lookup by name, or a stand-in with its signature (tests).
using name_lookup = int (*)(const char* name, const char* service, const addrinfo* hints,
                            addrinfo** found);

// host as split from the address (brackets kept for IPv6). Four dotted
// numbers and "localhost" need no lookup. A lookup by name cannot be
// interrupted: when stop can come, it runs on a thread of its own, and a stop
// returns at once with orvo::cancelled while its late result is dropped.
// Throws socket_error when the name is unknown.
endpoint look_up_host(std::u16string_view host, std::uint16_t port, const std::stop_token& stop,
                      name_lookup lookup);

}  // namespace orvo::detail
