/*
 * Converts between UTF-16 and UTF-8 and widens single-byte text. Malformed input never fails a
 * conversion: kReplacement takes its place and reading goes on. Towards UTF-8, next_code_point and
 * append_utf8 work in turn, one code point at a time.
 */
#include "orvo/text.h"

namespace orvo::detail {

// Needs pos < text.size(), and moves pos by two for a surrogate pair, otherwise by one.
char32_t next_code_point(std::u16string_view text, std::size_t& pos) {
    const char16_t u = text[pos++];
    if (is_high_surrogate(u) && pos < text.size() && is_low_surrogate(text[pos])) {
        const char16_t low = text[pos++];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
    }
    // A lone surrogate has no valid UTF-8 form; the unit after it is left for the next call.
    if (is_high_surrogate(u) || is_low_surrogate(u)) return kReplacement;
    return u;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) append_utf8(out, next_code_point(text, pos));
    return out;
}

std::u16string from_utf8(std::string_view bytes) {
    std::u16string out;
    // Enough for any input, as no sequence yields more units than it has bytes.
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, so that overlong
        // forms, surrogates and values past U+10FFFF are rejected.
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b == 0xE0) { len = 3; cp = 0; lo = 0xA0; }
        else if (b >= 0xE1 && b <= 0xEC) { len = 3; cp = b & 0x0F; }
        else if (b == 0xED) { len = 3; cp = 0xD; hi = 0x9F; }
        else if (b >= 0xEE && b <= 0xEF) { len = 3; cp = b & 0x0F; }
        else if (b == 0xF0) { len = 4; cp = 0; lo = 0x90; }
        else if (b >= 0xF1 && b <= 0xF3) { len = 4; cp = b & 0x07; }
        else if (b == 0xF4) { len = 4; cp = 4; hi = 0x8F; }
        // j stops at the first byte that does not fit, and k counts the bytes accepted. With len 0
        // the loop does not run.
        std::size_t j = i + 1;
        int k = 1;
        for (; k < len && j < n; ++k, ++j) {
            const unsigned char c = p[j];
            if (c < lo || c > hi) break;
            cp = (cp << 6) | (c & 0x3F);
            // Only the second byte has a narrowed range.
            lo = 0x80;
            hi = 0xBF;
        }
        if (len == 0 || k < len) {
            // One replacement for each maximal invalid subpart.
            out += kReplacement;
            // The byte that broke the sequence is read again as a possible start: E2 82 41 gives
            // one replacement, then "A".
            i = (len == 0) ? i + 1 : j;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, split into D83D and DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i = j;
    }
    return out;
}

std::u16string widen_latin1(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    // Without the cast, a signed char 0xE9 would widen to 0xFFE9 instead of U+00E9.
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

std::u16string widen_ascii(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b < 0x80 ? char16_t(b) : kReplacement;
    }
    return out;
}

}  // namespace orvo::detail
