#include "address.h"

#include <algorithm>

#include <orvo/errors.h>

#include "operations/int_conversion.h"

namespace orvo::detail {

namespace {

constexpr std::uint16_t kDefaultPort = 80;

bool is_control(char16_t c) { return c < 0x20 || c == 0x7F; }

std::u16string_view trim_spaces(std::u16string_view s) {
    while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
    return s;
}

}  // namespace

address_parts split_address(std::u16string_view address) {
    std::u16string text(address);
    std::replace(text.begin(), text.end(), u'\\', u'/');
    std::u16string_view rest = text;

    address_parts parts;
    if (const auto scheme_end = rest.find(u"://"); scheme_end != rest.npos) {
        parts.scheme = rest.substr(0, scheme_end);
        rest.remove_prefix(scheme_end + 3);
    }

    // The host ends at the port's ":" (outside IPv6 brackets), or at the path.
    // Text after "]" stays in the host: cut there, it would start the
    // request line's target without its "/".
    std::size_t search_from = 0;
    if (!rest.empty() && rest.front() == u'[') {
        const auto close = rest.find(u']');
        search_from = close == rest.npos ? rest.size() : close + 1;
    }
    std::size_t host_end = rest.find(u':', search_from);
    if (host_end == rest.npos) host_end = std::min(rest.find(u'/', search_from), rest.size());
    parts.host = rest.substr(0, host_end);
    rest.remove_prefix(host_end);

    if (!rest.empty() && rest.front() == u':') {
        rest.remove_prefix(1);
        const auto port_end = std::min(rest.find(u'/'), rest.size());
        parts.port = rest.substr(0, port_end);
        rest.remove_prefix(port_end);
    }

    rest = rest.substr(0, rest.find(u'#'));
    parts.target = rest.empty() ? u"/" : std::u16string(rest);
    return parts;
}

std::uint16_t checked_port(const address_parts& parts) {
    // The port text goes into the Host line as typed: a line break there
    // would start a header of the user's making.
    const auto has_control = [](const std::u16string& s) {
        return std::any_of(s.begin(), s.end(), is_control);
    };
    if (has_control(parts.host) || has_control(parts.port))
        throw address_error("Invalid character in host or port");
    if (parts.host.empty()) throw address_error("A Host is required");

    const auto trimmed = trim_spaces(parts.port);
    const auto number = trimmed.empty() ? std::nullopt : try_to_int32(trimmed);
    const auto port = number
                          ? static_cast<std::uint16_t>(static_cast<std::uint32_t>(*number) & 0xFFFF)
                          : kDefaultPort;
    if (port == 0) throw address_error("A Port is required");
    return port;
}

}  // namespace orvo::detail
