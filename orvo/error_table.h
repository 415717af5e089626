// The register's error codes and their explanations.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvo::detail {

struct error_entry {
    std::u16string_view key;
    std::u16string_view text;
};

extern const std::array<error_entry, 18> error_messages;

// Response text for a 400 answer's body text; throws conversion_error when
// the body is no integer.
std::u16string explain_refusal(std::u16string_view body);

}  // namespace orvo::detail
