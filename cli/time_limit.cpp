/*
 * Turns a decimal number of seconds into whole nanoseconds using integers only, so no digit is
 * lost to floating-point rounding.
 */
#include "time_limit.h"

#include <algorithm>
#include <cstdint>

#include <orvo/common/usage_error.h>

namespace orvo::cli {

using common::usage_error;

namespace {

// Caps the product with the nanoseconds at 10^18, which leaves room in 64 bits for the fraction.
constexpr std::int64_t kMaxSeconds = 1'000'000'000;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// True for an empty string too, so "5." and ".5" pass; the caller refuses "." itself.
bool is_digits(std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

time_limit parse_time_limit(const std::string& seconds, std::string_view option) {
    const std::string_view text = seconds;
    // Without a point, the whole text is the integer part. A second point falls into the fraction
    // and fails the digit check.
    const std::size_t point = std::min(text.find('.'), text.size());
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point < text.size() ? text.substr(point + 1) : "";
    const bool is_number =
        is_digits(whole) && is_digits(fraction) && !(whole.empty() && fraction.empty());
    if (!is_number || text.find_first_of("123456789") == std::string_view::npos)
        throw usage_error(std::string(option) + ": '" + seconds +
                          "' is not a number of seconds greater than 0");

    std::int64_t whole_seconds = 0;
    // Capping at each digit keeps a long number from overflowing before the next multiplication.
    for (const char c : whole)
        whole_seconds = std::min(whole_seconds * 10 + (c - '0'), kMaxSeconds);
    std::int64_t nanoseconds = whole_seconds * kNanosecondsPerSecond;
    std::int64_t place = kNanosecondsPerSecond;
    // For "1.25", 200,000,000 and 50,000,000 are added to 1,000,000,000. Digits after the ninth
    // are dropped.
    for (const char c : fraction.substr(0, 9)) {
        place /= 10;
        nanoseconds += (c - '0') * place;
    }
    // Less than a nanosecond is still more than nothing.
    return {std::chrono::nanoseconds(std::max<std::int64_t>(nanoseconds, 1)), seconds,
            std::string(option)};
}

}  // namespace orvo::cli
