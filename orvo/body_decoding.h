// Text of an answer's body, by the charset rules of its Content-Type.
#pragma once

#include <string>
#include <string_view>

namespace orvo::detail {

std::u16string decode_body(std::string_view content_type, std::string_view body);

}  // namespace orvo::detail
