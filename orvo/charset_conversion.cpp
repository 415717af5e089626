#include "charset_conversion.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uenum.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

#include "ascii.h"
#include "text.h"

namespace orvo::detail {

namespace {

struct enum_closer {
    void operator()(UEnumeration* e) const { uenum_close(e); }
};
struct converter_closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// ICU's own substitute is U+001A for some charsets; the user should see U+FFFD.
void substitute_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                            UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return;
    static constexpr UChar kFFFD = 0xFFFD;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &kFFFD, 1, 0, status);
}

std::u16string from_utf8_icu(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::u16string out(bytes.size(), u'\0');  // UTF-16 never needs more units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::u16string convert(const char* name, std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, converter_closer> conv(ucnv_open(name, &status));
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    ucnv_setToUCallBack(conv.get(), substitute_replacement, nullptr, nullptr, nullptr, &status);

    std::u16string out(bytes.size() * 2 + 16, u'\0');
    UChar* target = out.data();
    const char* source = bytes.data();
    for (;;) {
        status = U_ZERO_ERROR;
        ucnv_toUnicode(conv.get(), &target, out.data() + out.size(), &source,
                       bytes.data() + bytes.size(), nullptr, true, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
        const auto used = static_cast<std::size_t>(target - out.data());
        out.resize(out.size() * 2);
        target = out.data() + used;
    }
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

bool starts_with(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// ICU's "UTF-16" and "UTF-32" eat the byte-order mark; pick the byte order
// here so that the mark stays in the text.
const char* keeping_bom(const std::string& converter, std::string_view bytes) {
    using namespace std::string_view_literals;
    if (converter == "UTF-16") return starts_with(bytes, "\xFF\xFE"sv) ? "UTF-16LE" : "UTF-16BE";
    if (converter == "UTF-32")
        return starts_with(bytes, "\xFF\xFE\0\0"sv) ? "UTF-32LE" : "UTF-32BE";
    return converter.c_str();
}

// Some listed charsets have no converter data in the system's ICU
// (ISO-8859-16, several ISO 646 and EBCDIC sets); they decode nothing, so
// they count as no charset.
bool can_open(const char* converter) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, converter_closer> probe(ucnv_open(converter, &status));
    return U_SUCCESS(status);
}

}  // namespace

std::optional<std::string> iana_charset(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const std::string wanted(name);
    UErrorCode status = U_ZERO_ERROR;
    const char* canonical = ucnv_getCanonicalName(wanted.c_str(), "IANA", &status);
    if (U_FAILURE(status) || canonical == nullptr) return std::nullopt;
    // ICU matches names loosely ("utf8" finds UTF-8); only the listed
    // spellings count.
    status = U_ZERO_ERROR;
    std::unique_ptr<UEnumeration, enum_closer> aliases(
        ucnv_openStandardNames(canonical, "IANA", &status));
    if (U_FAILURE(status)) return std::nullopt;
    while (const char* alias = uenum_next(aliases.get(), nullptr, &status))
        if (iequals_ascii(alias, name))
            return can_open(canonical) ? std::optional(std::string(canonical)) : std::nullopt;
    return std::nullopt;
}

std::u16string decode_charset(const std::string& converter, std::string_view bytes) {
    if (converter == "UTF-8") return from_utf8_icu(bytes);
    if (converter == "ISO-8859-1") return widen_latin1(bytes);
    if (converter == "US-ASCII") return widen_ascii(bytes);
    return convert(keeping_bom(converter, bytes), bytes);
}

}  // namespace orvo::detail
