/*
 * Converts between UTF-8 and UTF-16 with ICU, writing into a string sized for the worst case and
 * then cutting it to the length ICU reports.
 */
#include <orvo/common/utf8.h>

#include <climits>
#include <stdexcept>

#include <unicode/ustring.h>

namespace orvo::common {
namespace {

// ICU takes lengths as int32_t, where a wrapped size could turn into -1, its sign for
// NUL-terminated text.
int32_t checked_length(std::size_t size) {
    if (size > INT32_MAX) throw std::length_error("text longer than 2 GiB");
    return static_cast<int32_t>(size);
}

}  // namespace

std::optional<std::u16string> decode_utf8(std::string_view bytes) {
    // UTF-16 never needs more code units than UTF-8 has bytes.
    std::u16string text(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(text.data(), checked_length(text.size()), &length, bytes.data(),
                  checked_length(bytes.size()), &status);
    // A buffer filled to the last unit, as with pure ASCII, gives only a warning about the missing
    // NUL, which U_FAILURE does not count.
    if (U_FAILURE(status)) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string encode_utf8(std::u16string_view text) {
    // Each UTF-16 code unit takes at most three bytes.
    std::string bytes(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data(), checked_length(bytes.size()), &length, text.data(),
                       checked_length(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

}  // namespace orvo::common
