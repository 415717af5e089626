// --max-time and --connect-timeout: a number of seconds, decimals allowed.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orvo::cli {

struct time_limit {
    std::chrono::nanoseconds length{};
    std::string shown;   // as given, for the message when it passes
    std::string option;  // the option that set it
};

// Digits with at most one ".", greater than 0 (in steps of a nanosecond);
// anything else is a usage_error naming option and value. Beyond about 31
// years a limit stays at that.
time_limit parse_time_limit(const std::string& seconds, std::string_view option);

struct time_limits {
    std::optional<time_limit> whole;    // --max-time: lookup, connect, send and answer
    std::optional<time_limit> connect;  // --connect-timeout: lookup and connect
};

}  // namespace orvo::cli
