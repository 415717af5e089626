#include "time_limit.h"

#include <algorithm>
#include <cstdint>

#include "usage_error.h"

namespace orvo::cli {
namespace {

constexpr std::int64_t kMaxSeconds = 1'000'000'000;
constexpr int kFractionDigits = 9;  // nanoseconds

bool is_digits(std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

time_limit parse_time_limit(const std::string& seconds, std::string_view option) {
    const std::string_view text = seconds;
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
    const bool well_formed = is_digits(whole) && is_digits(fraction) && whole.size() + fraction.size() > 0;

    std::int64_t nanoseconds = 0;
    bool above_zero = false;
    if (well_formed) {
        std::int64_t whole_seconds = 0;
        for (const char c : whole) whole_seconds = std::min(whole_seconds * 10 + (c - '0'), kMaxSeconds);
        std::int64_t fraction_ns = 0;
        for (int i = 0; i < kFractionDigits; ++i)
            fraction_ns = fraction_ns * 10 + (i < int(fraction.size()) ? fraction[std::size_t(i)] - '0' : 0);
        nanoseconds = whole_seconds * 1'000'000'000 + fraction_ns;
        above_zero = text.find_first_of("123456789") != std::string_view::npos;
    }
    if (!above_zero)
        throw usage_error(std::string(option) + ": '" + seconds +
                          "' is not a number of seconds greater than 0");
    // Below a nanosecond, still more than nothing.
    return {std::chrono::nanoseconds(std::max<std::int64_t>(nanoseconds, 1)), seconds,
            std::string(option)};
}

}  // namespace orvo::cli
