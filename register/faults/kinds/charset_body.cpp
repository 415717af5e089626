#include "faults/kinds/charset_body.h"

#include <unicode/ucnv.h>

#include <stdexcept>

namespace orvo::standin {

bool known_charset(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    ucnv_close(converter);
    return U_SUCCESS(status);
}

std::string from_utf8(std::string_view utf8, const std::string& charset) {
    std::string out(utf8.size() * 4 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n =
        ucnv_convert(charset.c_str(), "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                     utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot convert the answer to " + charset);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace orvo::standin
