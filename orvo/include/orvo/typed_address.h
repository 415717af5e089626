// The register's host and port as a person types them, checked before
// anything is sent: stricter than an address, so that a slip is an error
// instead of a request to a register nobody named. The window and orvo both
// take them so; the operations themselves send any text as it is.
#pragma once

#include <string>
#include <string_view>

namespace orvo {

// 1 to 65535 in decimal digits, nothing else: no sign, no blank.
bool is_port_number(std::u16string_view port);

// A host with a port after it: "10.0.0.1:8080", "name:80", "[::1]:8080".
bool holds_port(std::u16string_view host);

// A bare IPv6 address ("::1") in brackets, as an address needs it; any
// other host as it is.
std::u16string bracketed(std::u16string host);

}  // namespace orvo
