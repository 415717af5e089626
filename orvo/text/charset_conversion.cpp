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
#include "text_sink.h"

namespace orvo::detail {

namespace {

struct registry_name {
    std::string_view name;  // lower case
    const char* converter;  // nullptr: ICU has none
};

constexpr registry_name kRegistry[] = {
#include "iana_charset_table.inc"
};

static_assert(std::ranges::adjacent_find(kRegistry, std::ranges::greater_equal{},
                                         &registry_name::name) == std::ranges::end(kRegistry),
              "the lookup needs the names sorted and unique");

constexpr std::size_t longest_name() {
    std::size_t longest = 0;
    for (const auto& entry : kRegistry) longest = std::max(longest, entry.name.size());
    return longest;
}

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
    if (size > INT32_MAX) fail(converter, U_INDEX_OUTOFBOUNDS_ERROR);
    return static_cast<int32_t>(size);
}

// ICU's own substitute is U+001A for some charsets; the user should see U+FFFD.
void substitute_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                            UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return;
    static constexpr UChar kFFFD = 0xFFFD;
    *status = U_ZERO_ERROR;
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
        if (high & 0x80) break;
        for (std::size_t i = 0; i < kBlock; ++i)
            out[done + i] = static_cast<unsigned char>(bytes[done + i]);
    }
    return done;
}

// How many of bytes a UTF-8 decoder can take on its own, at most max (4 or
// more): every later byte would begin a character of its own in the whole
// too, so cutting there changes no character and no U+FFFD.
std::size_t utf8_cut(std::string_view bytes, std::size_t max) {
    if (bytes.size() <= max) return bytes.size();
    const auto continues = [&](std::size_t i) {
        return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
    };
    for (std::size_t cut = max;; --cut) {
        // A character holds at most three continuation bytes.
        if (!continues(cut) || (continues(cut - 1) && continues(cut - 2) && continues(cut - 3)))
            return cut;
    }
}

// UTF-8 to text into out, which has room for bytes.size() units: invalid
// bytes become U+FFFD, or, when strict, make it nullopt.
std::optional<std::size_t> from_utf8(std::string_view bytes, bool strict, char16_t* out) {
    const std::size_t ascii = widen_ascii_prefix(bytes, out);
    const auto rest = bytes.substr(ascii);
    if (rest.empty()) return ascii;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t capacity = icu_length(rest.size(), "UTF-8");
    if (strict)
        u_strFromUTF8(out + ascii, capacity, &length, rest.data(), capacity, &status);
    else
        u_strFromUTF8WithSub(out + ascii, capacity, &length, rest.data(), capacity, 0xFFFD, nullptr,
                             &status);
    if (strict && status == U_INVALID_CHAR_FOUND) return std::nullopt;
    if (U_FAILURE(status)) fail("UTF-8", status);
    return ascii + static_cast<std::size_t>(length);
}

// UTF-16 never needs more units than UTF-8 bytes.
void decode_utf8(std::string_view bytes, text_sink& out) {
    while (!bytes.empty()) {
        const std::size_t n = utf8_cut(bytes, out.max_room());
        out.commit(*from_utf8(bytes.substr(0, n), false, out.room(n)));
        bytes.remove_prefix(n);
    }
}

// Each byte to one unit, by the given mapping.
template <typename Widen>
void widen(std::string_view bytes, text_sink& out, Widen unit) {
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), out.max_room());
        char16_t* target = out.room(n);
        for (std::size_t i = 0; i < n; ++i) target[i] = unit(static_cast<unsigned char>(bytes[i]));
        out.commit(n);
        bytes.remove_prefix(n);
    }
}

// Lambdas, each of its own type, so that the loop above inlines them.
constexpr auto latin1_unit = [](unsigned char b) { return char16_t(b); };
constexpr auto ascii_unit = [](unsigned char b) { return b < 0x80 ? char16_t(b) : kReplacement; };

void convert(const std::string& converter, std::string_view bytes, text_sink& out) {
    UErrorCode status = U_ZERO_ERROR;
    const converter_ptr conv(ucnv_open(converter.c_str(), &status));
    if (U_FAILURE(status)) fail(converter, status);
    ucnv_setToUCallBack(conv.get(), substitute_replacement, nullptr, nullptr, nullptr, &status);
    icu_length(bytes.size(), converter);

    const char* source = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    // The converter carries its state from one call to the next, so a text
    // given out in pieces is the same as one converted at once.
    do {
        const auto left = static_cast<std::size_t>(end - source);
        const std::size_t want = std::min(left * 2 + 16, out.max_room());
        char16_t* const start = out.room(want);
        UChar* target = start;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(conv.get(), &target, start + want, &source, end, nullptr, true, &status);
        out.commit(static_cast<std::size_t>(target - start));
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    if (U_FAILURE(status)) fail(converter, status);
}

// ICU's "UTF-16" and "UTF-32" eat the byte-order mark; pick the byte order
// here so that the mark stays in the text.
std::string keeping_bom(std::string_view converter, std::string_view bytes) {
    using namespace std::string_view_literals;
    if (converter == "UTF-16") return bytes.starts_with("\xFF\xFE"sv) ? "UTF-16LE" : "UTF-16BE";
    if (converter == "UTF-32") return bytes.starts_with("\xFF\xFE\0\0"sv) ? "UTF-32LE" : "UTF-32BE";
    return std::string(converter);
}

}  // namespace

std::optional<std::string_view> registry_converter(std::string_view name) {
    if (name.size() > kLongestName) return std::nullopt;
    char lowered[kLongestName];
    std::ranges::transform(name, lowered, lower_ascii);
    const std::string_view key(lowered, name.size());
    const auto entry = std::ranges::lower_bound(kRegistry, key, {}, &registry_name::name);
    if (entry == std::ranges::end(kRegistry) || entry->name != key || entry->converter == nullptr)
        return std::nullopt;
    return entry->converter;
}

bool converter_installed(std::string_view converter) {
    UErrorCode status = U_ZERO_ERROR;
    const converter_ptr probe(ucnv_open(std::string(converter).c_str(), &status));
    return U_SUCCESS(status);
}

std::optional<std::string_view> iana_charset(std::string_view name,
                                             bool (*installed)(std::string_view)) {
    const auto converter = registry_converter(name);
    if (!converter || !installed(*converter)) return std::nullopt;
    return converter;
}

void decode_charset(std::string_view converter, std::string_view bytes, text_sink& out) {
    if (converter == "UTF-8") return decode_utf8(bytes, out);
    if (converter == "ISO-8859-1") return widen(bytes, out, latin1_unit);
    if (converter == "US-ASCII") return widen(bytes, out, ascii_unit);
    convert(keeping_bom(converter, bytes), bytes, out);
}

std::u16string decode_charset(std::string_view converter, std::string_view bytes) {
    text_sink out;
    decode_charset(converter, bytes, out);
    return out.finish();
}

void decode_latin1(std::string_view bytes, text_sink& out) { widen(bytes, out, latin1_unit); }
void decode_ascii(std::string_view bytes, text_sink& out) { widen(bytes, out, ascii_unit); }

bool decode_strict_utf8(std::string_view bytes, text_sink& out) {
    if (!out.hands_on_pieces()) {
        // Checked as it is decoded; room that is not committed adds nothing.
        const auto units = from_utf8(bytes, true, out.room(bytes.size()));
        if (units) out.commit(*units);
        return units.has_value();
    }
    // A piece handed on cannot be taken back: the whole is checked first.
    std::u16string scratch;
    for (std::string_view rest = bytes; !rest.empty();) {
        const std::size_t n = utf8_cut(rest, kPieceUnits);
        scratch.resize(n);
        if (!from_utf8(rest.substr(0, n), true, scratch.data())) return false;
        rest.remove_prefix(n);
    }
    decode_utf8(bytes, out);
    return true;
}

}  // namespace orvo::detail
