// The register's host and port as the command takes them, by the rules of
// <orvo/typed_address.h>, with the command's own complaints.
#pragma once

#include <string>
#include <string_view>

namespace orvo::cli {

// Decimal digits for 1 to 65535; anything else is a usage_error naming
// source and value.
void check_port(const std::u16string& port, std::string_view source);

// A bare IPv6 address comes back in brackets; a host with a port is a
// usage_error that points to --port.
std::u16string checked_host(std::u16string host, std::string_view source);

}  // namespace orvo::cli
