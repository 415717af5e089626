#include "recording/register_url.h"

#include <orvo/typed_address.h>

#include <orvo/common/usage_error.h>

namespace orvo::standin {

using common::usage_error;

namespace {

constexpr std::string_view kScheme = "http://";

// ASCII, and nothing that would end the host, start a user or a query, or
// break a line.
bool plain_host(std::string_view host) {
    if (host.empty() || host == "[]") return false;
    const bool bracketed = host.starts_with('[') && host.ends_with(']');
    for (const char c : host) {
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
        if (c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') return false;
        if (c == ':' && !bracketed) return false;
    }
    return true;
}

}  // namespace

std::string register_url(std::string_view text) {
    const auto bad = [&] {
        return usage_error("--record-from: '" + std::string(text) +
                           "' is not http://HOST:PORT/ (the register's address and port)");
    };
    if (!text.starts_with(kScheme)) throw bad();
    std::string_view rest = text.substr(kScheme.size());
    if (rest.ends_with('/')) rest.remove_suffix(1);
    const auto colon = rest.rfind(':');
    if (colon == rest.npos) throw bad();
    const std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    if (!plain_host(host) || !orvo::is_port_number(std::u16string(port.begin(), port.end())))
        throw bad();
    return std::string(kScheme) + std::string(host) + ":" + std::string(port) + "/";
}

}  // namespace orvo::standin
