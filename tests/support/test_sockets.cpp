// What the socket seam's platforms share: an address read from its text.
#include "test_sockets.h"

#include <cstring>
#include <system_error>

namespace orvo::test::net {

socket_handle connect_to(const char* address, std::uint16_t port) {
    sockaddr_storage storage{};
    socklen_t size = 0;
    int read = 0;
    if (std::strchr(address, ':') != nullptr) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        size = sizeof *a;
        read = ::inet_pton(AF_INET6, address, &a->sin6_addr);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        size = sizeof *a;
        read = ::inet_pton(AF_INET, address, &a->sin_addr);
    }
    // inet_pton returns 0 for malformed text without setting errno, so a fixed error code is
    // thrown instead of errno.
    if (read != 1)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "inet_pton");
    // ss_family overlays the family field set in either branch, so the socket matches the address.
    socket_handle s = tcp_socket(storage.ss_family);
    connect_address(s, reinterpret_cast<const sockaddr*>(&storage), size);
    return s;
}

}  // namespace orvo::test::net
