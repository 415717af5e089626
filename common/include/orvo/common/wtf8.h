// Windows' UTF-16 names, arguments and variables need not be Unicode: a lone
// surrogate is allowed there. Carried as bytes, such a surrogate keeps its
// own three bytes (WTF-8), so that it fails the UTF-8 check as invalid bytes
// do on POSIX instead of passing as U+FFFD, and comes back as itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvo::common {

std::string wtf8_of(std::u16string_view units);

// Nothing for bytes that are neither UTF-8 nor a surrogate's three bytes.
std::optional<std::u16string> utf16_of_wtf8(std::string_view bytes);

}  // namespace orvo::common
