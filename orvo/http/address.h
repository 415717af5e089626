// An address split the way it is sent: host and port text for the
// connection and the Host line, the target for the request line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvo::detail {

struct address_parts {
    std::u16string scheme;
    std::u16string host;    // as typed; brackets kept for IPv6
    std::u16string port;    // as typed
    std::u16string target;  // path, "?" and query; never empty
};

address_parts split_address(std::u16string_view address);

// Port number to connect to; throws address_error for a host or port that
// cannot be sent.
std::uint16_t checked_port(const address_parts& parts);

}  // namespace orvo::detail
