// The register's error codes and their explanations.
#pragma once

#include <string>
#include <string_view>

namespace orvo::detail {

// Response text for a 400 answer's body text; throws conversion_error when
// the body is no integer.
std::u16string explain_refusal(std::u16string_view body);

}  // namespace orvo::detail
