// Text of an answer's body, by the charset rules of its Content-Type.
#pragma once

#include <string>
#include <string_view>

#include "text_sink.h"

namespace orvo::detail {

void decode_body(std::string_view content_type, std::string_view body, text_sink& out);
std::u16string decode_body(std::string_view content_type, std::string_view body);

}  // namespace orvo::detail
