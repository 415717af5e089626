// Command-line texts and files are UTF-8; the client speaks UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvo::common {

// Nothing when bytes is not well-formed UTF-8 (overlong forms, surrogates,
// code points above U+10FFFF and cut sequences included).
std::optional<std::u16string> decode_utf8(std::string_view bytes);

// A lone surrogate, which no answer should hold, becomes U+FFFD.
std::string encode_utf8(std::u16string_view text);

}  // namespace orvo::common
