#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvo::detail {

// Lines of width code units joined by CR LF; a surrogate pair is never split.
std::u16string wrap_print(std::u16string_view text, std::uint8_t width);

}  // namespace orvo::detail
