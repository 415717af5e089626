// The integer reading used for a 400 body and for the port text: leading
// spaces, one sign, decimal digits or "$", "x", "0x" hex (32-bit two's
// complement), nothing after the digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvo::detail {

std::optional<std::int32_t> try_to_int32(std::u16string_view text);
// Throws conversion_error naming the text.
std::int32_t to_int32(std::u16string_view text);

}  // namespace orvo::detail
