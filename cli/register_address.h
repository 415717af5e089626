// The register's host and port as the command takes them: stricter than the
// window, so that a typing slip is a usage error instead of another address.
#pragma once

#include <string>
#include <string_view>

namespace orvo::cli {

// Decimal digits for 1 to 65535; anything else is a usage_error naming
// source and value.
void check_port(const std::string& port, std::string_view source);

// A bare IPv6 address comes back in brackets; a host with a port is a
// usage_error that points to --port.
std::string checked_host(const std::string& host, std::string_view source);

}  // namespace orvo::cli
