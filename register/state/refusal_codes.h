// The codes of the register's error table that the stand-in answers with.
#pragma once

#include <string_view>

namespace orvo::standin::code {

inline constexpr std::string_view wrong_key = "-1";
inline constexpr std::string_view registering = "-2";
inline constexpr std::string_view bad_request = "-7";
inline constexpr std::string_view bad_method = "-8";
inline constexpr std::string_view not_digits = "-9";
inline constexpr std::string_view cash_short = "-10";

}  // namespace orvo::standin::code
