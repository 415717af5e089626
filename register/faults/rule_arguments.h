// Reading a fault rule's argument; a bad one is a usage_error naming the rule.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvo::standin {

[[noreturn]] void bad_rule(std::string_view rule, std::string_view why);

// A whole number from min to max in decimal digits.
std::uint64_t whole_number(std::string_view rule, std::string_view arg, std::uint64_t min,
                           std::uint64_t max);

// Seconds from 0 to max, decimals allowed.
double seconds(std::string_view rule, std::string_view arg, double max);

}  // namespace orvo::standin
