#include "print_wrap.h"

#include "text/text.h"

namespace orvo::detail {

namespace {

// Where a line of width units starting at pos ends, moved so that it does
// not cut a surrogate pair in two.
std::size_t line_end(std::u16string_view text, std::size_t pos, std::size_t width) {
    std::size_t end = pos + width;
    if (is_high_surrogate(text[end - 1]) && is_low_surrogate(text[end]))
        return width == 1 ? end + 1 : end - 1;
    return end;
}

}  // namespace

std::u16string wrap_print(std::u16string_view text, std::uint8_t width) {
    if (width == 0) return std::u16string(text);  // no line can hold anything: leave it whole
    std::u16string result;
    result.reserve(text.size() + text.size() / width * 2);
    std::size_t pos = 0;
    while (text.size() - pos > width) {
        const std::size_t end = line_end(text, pos, width);
        if (end >= text.size()) break;
        result.append(text.substr(pos, end - pos)).append(u"\r\n");
        pos = end;
    }
    result.append(text.substr(pos));
    return result;
}

}  // namespace orvo::detail
