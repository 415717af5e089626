// The window's line breaks: what a multi-line edit hands to the client.
#pragma once

#include <string>
#include <string_view>

namespace orvo::cli {

// LF, CR LF and CR each become CR LF; a text that ends with a line break
// keeps a final CR LF.
std::u16string with_crlf_breaks(std::u16string_view text);

}  // namespace orvo::cli
