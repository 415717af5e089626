/*
 * Formats wall-clock times and durations as text. The calendar fields come from strftime, which
 * knows no fraction of a second, so milliseconds are worked out separately from the same time
 * point and appended.
 */
#include "state/clock_text.h"

#include <cstdio>
#include <ctime>

#include "platform/calendar.h"

namespace orvo::standin {

std::string local_time(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    const std::tm local = local_calendar(t);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified; the length
    // n then makes an empty string.
    return std::string(text, n);
}

std::string utc_time(std::chrono::system_clock::time_point when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    // Seconds and fraction come from one count and so cannot disagree: 1042 ms is second 1 and
    // ".042".
    const std::time_t t = static_cast<std::time_t>(ms.count() / 1000);
    const std::tm utc = utc_calendar(t);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Writing at n overwrites strftime's terminator, which joins the two parts.
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms.count() % 1000));
    return text;
}

std::string local_clock_time(std::chrono::system_clock::time_point when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms.count() % 1000));
    return local_time(when, "%H:%M:%S") + fraction;
}

std::string seconds_text(std::chrono::steady_clock::duration d) {
    // The cast drops what is below a millisecond: 42.9 ms gives "0.042".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03d", static_cast<long long>(ms / 1000),
                  static_cast<int>(ms % 1000));
    return text;
}

}  // namespace orvo::standin
