// A typed port and time limit, from any text, against the plain reading of
// their rules: a port is 1 to 65535 in decimal digits; a time is digits with
// at most one ".", above 0 (less than a nanosecond still is).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <orvo/typed_address.h>

#include <orvo/common/usage_error.h>

#include "fuzz_text.h"
#include "time_limit.h"

namespace {

using orvo::fuzz::check;

bool plain_port(std::u16string_view port) {
    if (port.empty()) return false;
    for (const char16_t c : port)
        if (c < u'0' || c > u'9') return false;
    const auto first = port.find_first_not_of(u'0');
    if (first == port.npos) return false;  // 0
    const std::u16string_view digits = port.substr(first);
    if (digits.size() > 5) return false;
    unsigned long value = 0;
    for (const char16_t c : digits) value = value * 10 + static_cast<unsigned long>(c - u'0');
    return value <= 65535;
}

bool plain_seconds(std::string_view text) {
    std::size_t points = 0;
    bool nonzero = false;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c < '0' || c > '9') {
            return false;
        } else if (c != '0') {
            nonzero = true;
        }
    }
    return points <= 1 && text != "." && !text.empty() && nonzero;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::u16string port = orvo::fuzz::widen_text(orvo::fuzz::next_part(rest));
    check(orvo::is_port_number(port) == plain_port(port), "a port read against its rule");

    const std::string seconds(rest);
    bool taken = true;
    try {
        const orvo::cli::time_limit limit = orvo::cli::parse_time_limit(seconds, "--max-time");
        check(limit.length.count() > 0, "a time limit of 0 was taken");
        check(limit.shown == seconds, "a time limit not shown as given");
    } catch (const orvo::common::usage_error&) {
        taken = false;
    }
    check(taken == plain_seconds(seconds), "a time limit read against its rule");
    return 0;
}
