/*
 * Rewrites a text in one pass so that each line break, however it was written, comes out as CR LF.
 */
#include "line_breaks.h"

namespace orvo::cli {

std::u16string with_crlf_breaks(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            result += c;
            continue;
        }
        result += u"\r\n";
        // Skips the LF of a CR LF pair so that it counts once; LF followed by CR is still two
        // breaks.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    }
    return result;
}

}  // namespace orvo::cli
