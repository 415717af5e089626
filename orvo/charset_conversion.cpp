/*
 * Turns a charset name into an ICU converter name and a body's bytes into UTF-16 text. Names are
 * lowered and looked up by binary search in a sorted table, then may be tested against the ICU in
 * use. Decoding takes short paths for UTF-8, Latin-1 and ASCII and hands the rest to an ICU
 * converter, after the byte order of UTF-16 and UTF-32 is settled. Malformed input becomes U+FFFD
 * except in the strict UTF-8 reading, which gives nullopt; other ICU failures are thrown as
 * errors.
 */
#include "charset_conversion.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include <orvo/errors.h>

#include "ascii.h"
#include "text.h"

namespace orvo::detail {

namespace {

struct registry_name {
    std::string_view name;  // lower case
    const char* converter;  // nullptr: ICU has none
};

constexpr registry_name kRegistry[] = {
#include "iana_charset_table.inc"
};

// Looks for a neighbour pair where the first name is greater than or equal to the second, so a
// duplicate stops the build as well as a wrong order.
static_assert(std::ranges::adjacent_find(kRegistry, std::ranges::greater_equal{},
                                         &registry_name::name) == std::ranges::end(kRegistry),
              "the lookup needs the names sorted and unique");

constexpr std::size_t longest_name() {
    std::size_t longest = 0;
    for (const auto& entry : kRegistry) longest = std::max(longest, entry.name.size());
    return longest;
}

// Sizes the stack buffer in registry_converter, so a longer table name enlarges it at compile
// time.
constexpr std::size_t kLongestName = longest_name();

struct converter_closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using converter_ptr = std::unique_ptr<UConverter, converter_closer>;

[[noreturn]] void fail(std::string_view converter, UErrorCode status) {
    throw error("Cannot decode the answer from " + std::string(converter) + ": " +
                u_errorName(status));
}

// ICU counts in int32_t.
int32_t icu_length(std::size_t size, std::string_view converter) {
    // Refuses a size that the cast below would turn negative or cut short.
    if (size > INT32_MAX) fail(converter, U_INDEX_OUTOFBOUNDS_ERROR);
    return static_cast<int32_t>(size);
}

// ICU's own substitute is U+001A for some charsets; the user should see U+FFFD.
void substitute_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                            UConverterCallbackReason reason, UErrorCode* status) {
    // Reasons past UCNV_IRREGULAR are reset, close and clone notices, not bad input; writing then
    // would add a stray U+FFFD.
    if (reason > UCNV_IRREGULAR) return;
    static constexpr UChar kFFFD = 0xFFFD;
    *status = U_ZERO_ERROR;
    // ICU calls back with the error already in status. It has to be cleared first, or this write
    // does nothing and the conversion stops.
    ucnv_cbToUWriteUChars(args, &kFFFD, 1, 0, status);
}

// Widens the leading ASCII of bytes into out, whole blocks only, and returns
// how many bytes it took: ICU goes a byte at a time, this loop vectorizes,
// and answers are mostly ASCII.
std::size_t widen_ascii_prefix(std::string_view bytes, char16_t* out) {
    constexpr std::size_t kBlock = 32;
    std::size_t done = 0;
    for (; bytes.size() - done >= kBlock; done += kBlock) {
        unsigned char high = 0;
        for (std::size_t i = 0; i < kBlock; ++i)
            high |= static_cast<unsigned char>(bytes[done + i]);
        // One byte from 0x80 up leaves its whole block to ICU. With 70 ASCII bytes, 64 are taken
        // here and the last 6 are left over.
        if (high & 0x80) break;
        for (std::size_t i = 0; i < kBlock; ++i)
            out[done + i] = static_cast<unsigned char>(bytes[done + i]);
    }
    return done;
}

// UTF-8 to text: invalid bytes become U+FFFD, or, when strict, make it nullopt.
std::optional<std::u16string> from_utf8(std::string_view bytes, bool strict) {
    std::u16string out(bytes.size(), u'\0');  // UTF-16 never needs more units than UTF-8 bytes
    const std::size_t ascii = widen_ascii_prefix(bytes, out.data());
    const auto rest = bytes.substr(ascii);
    if (rest.empty()) return out;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Room left after the ASCII prefix. It equals the bytes left, so the output fits: three bytes
    // make one unit, four make two.
    const int32_t capacity = icu_length(out.size() - ascii, "UTF-8");
    if (strict)
        u_strFromUTF8(out.data() + ascii, capacity, &length, rest.data(),
                      icu_length(rest.size(), "UTF-8"), &status);
    else
        u_strFromUTF8WithSub(out.data() + ascii, capacity, &length, rest.data(),
                             icu_length(rest.size(), "UTF-8"), 0xFFFD, nullptr, &status);
    // Malformed input is an answer to the strict caller, not a failure; other errors still throw
    // below.
    if (strict && status == U_INVALID_CHAR_FOUND) return std::nullopt;
    if (U_FAILURE(status)) fail("UTF-8", status);
    // ICU's length counts what it wrote, so the prefix is added back.
    out.resize(ascii + static_cast<std::size_t>(length));
    return out;
}

std::u16string convert(const std::string& converter, std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    const converter_ptr conv(ucnv_open(converter.c_str(), &status));
    if (U_FAILURE(status)) fail(converter, status);
    ucnv_setToUCallBack(conv.get(), substitute_replacement, nullptr, nullptr, nullptr, &status);
    // Called for its throw on an oversized input; the result is not needed.
    icu_length(bytes.size(), converter);

    std::u16string out(bytes.size() * 2 + 16, u'\0');
    UChar* target = out.data();
    const char* source = bytes.data();
    for (;;) {
        // An overflow from the last round must be cleared, as ICU returns at once when given a
        // failed status.
        status = U_ZERO_ERROR;
        ucnv_toUnicode(conv.get(), &target, out.data() + out.size(), &source,
                       bytes.data() + bytes.size(), nullptr, true, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
        // Resizing may move the buffer, so the position is kept as an offset. source already
        // stands where ICU stopped, and the next round goes on from there.
        const auto used = static_cast<std::size_t>(target - out.data());
        out.resize(out.size() * 2);
        target = out.data() + used;
    }
    if (U_FAILURE(status)) fail(converter, status);
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

// ICU's "UTF-16" and "UTF-32" eat the byte-order mark; pick the byte order
// here so that the mark stays in the text.
std::string keeping_bom(std::string_view converter, std::string_view bytes) {
    using namespace std::string_view_literals;
    // Big-endian covers both an FE FF mark and no mark at all. The converters with a named order
    // pass the mark on as U+FEFF.
    if (converter == "UTF-16") return bytes.starts_with("\xFF\xFE"sv) ? "UTF-16LE" : "UTF-16BE";
    if (converter == "UTF-32")
        return bytes.starts_with("\xFF\xFE\0\0"sv) ? "UTF-32LE" : "UTF-32BE";
    return std::string(converter);
}

}  // namespace

std::optional<std::string_view> registry_converter(std::string_view name) {
    // Keeps the lowering below inside its buffer; a name longer than every entry cannot match
    // anyway.
    if (name.size() > kLongestName) return std::nullopt;
    char lowered[kLongestName];
    std::ranges::transform(name, lowered, lower_ascii);
    const std::string_view key(lowered, name.size());
    const auto entry = std::ranges::lower_bound(kRegistry, key, {}, &registry_name::name);
    // lower_bound gives the first name not less than the key, which may be a different one. A
    // known name without a converter is refused like an unknown one.
    if (entry == std::ranges::end(kRegistry) || entry->name != key || entry->converter == nullptr)
        return std::nullopt;
    return entry->converter;
}

// Opens the converter just to see whether ICU can, and closes it again on return.
bool converter_installed(std::string_view converter) {
    UErrorCode status = U_ZERO_ERROR;
    const converter_ptr probe(ucnv_open(std::string(converter).c_str(), &status));
    return U_SUCCESS(status);
}

// The test is passed in, so a caller can supply its own; it runs only for names the table maps to
// a converter.
std::optional<std::string_view> iana_charset(std::string_view name,
                                             bool (*installed)(std::string_view)) {
    const auto converter = registry_converter(name);
    if (!converter || !installed(*converter)) return std::nullopt;
    return converter;
}

std::u16string decode_charset(std::string_view converter, std::string_view bytes) {
    // The lenient reading has no nullopt result, so it can be dereferenced unchecked.
    if (converter == "UTF-8") return *from_utf8(bytes, false);
    if (converter == "ISO-8859-1") return widen_latin1(bytes);
    if (converter == "US-ASCII") return widen_ascii(bytes);
    return convert(keeping_bom(converter, bytes), bytes);
}

std::optional<std::u16string> strict_utf8(std::string_view bytes) {
    return from_utf8(bytes, true);
}

}  // namespace orvo::detail
