/*
 * Judges and adjusts typed host and port text by its characters alone.
 */
#include <orvo/typed_address.h>

#include <algorithm>

namespace orvo {

bool is_port_number(std::u16string_view port) {
    if (port.empty()) return false;
    long value = 0;
    for (const char16_t c : port) {
        if (c < u'0' || c > u'9') return false;
        // The cap keeps a long run of digits from overflowing, yet still fails the range check.
        // Leading zeros pass: "0080" is 80.
        value = std::min(value * 10 + (c - u'0'), 65536L);  // 65536: any more
    }
    return value >= 1 && value <= 65535;
}

bool holds_port(std::u16string_view host) {
    if (host.starts_with(u'[')) return host.find(u"]:") != std::u16string_view::npos;
    // Two or more colons without brackets mean a bare IPv6 address, not a port.
    return std::count(host.begin(), host.end(), u':') == 1;
}

std::u16string bracketed(std::u16string host) {
    if (!host.starts_with(u'[') && std::count(host.begin(), host.end(), u':') > 1)
        return u"[" + host + u"]";
    return host;
}

}  // namespace orvo
