#include "register_address.h"

#include <algorithm>

#include <orvo/common/usage_error.h>

namespace orvo::cli {

using common::usage_error;

void check_port(const std::string& port, std::string_view source) {
    const bool digits = !port.empty() && port.find_first_not_of("0123456789") == std::string::npos;
    long value = 0;
    if (digits)
        for (const char c : port) value = std::min(value * 10 + (c - '0'), 65536L);  // or more
    if (value < 1 || value > 65535)
        throw usage_error(std::string(source) + ": '" + port +
                          "' is not a port number from 1 to 65535");
}

std::string checked_host(const std::string& host, std::string_view source) {
    const auto colons = std::count(host.begin(), host.end(), ':');
    const bool bracketed = host.starts_with('[');
    const bool with_port = bracketed ? host.find("]:") != std::string::npos : colons == 1;
    if (with_port)
        throw usage_error(std::string(source) + ": '" + host +
                          "' holds a port; give the port with --port or ORVO_PORT");
    if (!bracketed && colons > 1) return "[" + host + "]";
    return host;
}

}  // namespace orvo::cli
