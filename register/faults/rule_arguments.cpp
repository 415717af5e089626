#include "faults/rule_arguments.h"

#include <charconv>
#include <cmath>
#include <string>

#include <orvo/common/usage_error.h>

namespace orvo::standin {

using common::usage_error;
namespace {

std::string number_text(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

void bad_rule(std::string_view rule, std::string_view why) {
    throw usage_error("bad fault rule '" + std::string(rule) + "': " + std::string(why));
}

std::uint64_t whole_number(std::string_view rule, std::string_view arg, std::uint64_t min,
                           std::uint64_t max) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    if (arg.empty() || ec != std::errc{} || end != arg.data() + arg.size() || value < min ||
        value > max)
        bad_rule(rule, "'" + std::string(arg) + "' is no whole number from " + std::to_string(min) +
                           " to " + std::to_string(max));
    return value;
}

double seconds(std::string_view rule, std::string_view arg, double max) {
    double value = -1;
    const bool plain = !arg.empty() && arg.find_first_not_of("0123456789.") == arg.npos;
    const auto [end, ec] =
        std::from_chars(arg.data(), arg.data() + arg.size(), value, std::chars_format::fixed);
    if (!plain || ec != std::errc{} || end != arg.data() + arg.size() || !std::isfinite(value) ||
        value > max)
        bad_rule(rule, "'" + std::string(arg) + "' is no number of seconds from 0 to " +
                           number_text(max));
    return value;
}

}  // namespace orvo::standin
