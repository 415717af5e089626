#include "process_text.h"

#include <algorithm>
#include <cwctype>

namespace orvo::test {
namespace {

constexpr std::size_t kNotUtf8 = 0;

// The length of the sequence that a lead byte starts; kNotUtf8 for a byte no
// sequence starts with.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return kNotUtf8;
}

// The code point of a whole, shortest, non-surrogate sequence at the start
// of bytes; -1 for anything else.
long code_point(std::string_view bytes) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(bytes[0]));
    if (length == kNotUtf8 || length > bytes.size()) return -1;
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    long point = static_cast<unsigned char>(bytes[0]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return -1;
        point = point << 6 | (next & 0x3F);
    }
    static constexpr long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    return point;
}

std::size_t utf8_length(long point) {
    return point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
}

std::wstring name_of(const std::wstring& entry) {
    std::wstring name = entry.substr(0, entry.find(L'='));
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    return name;
}

}  // namespace

std::wstring wide_of(std::string_view utf8) {
    std::wstring wide;
    while (!utf8.empty()) {
        const long point = code_point(utf8);
        if (point < 0) {
            wide += static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(utf8[0]));
            utf8.remove_prefix(1);
        } else if (point >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
            utf8.remove_prefix(4);
        } else {
            wide += static_cast<wchar_t>(point);
            utf8.remove_prefix(utf8_length(point));
        }
    }
    return wide;
}

std::wstring command_line(const std::vector<std::wstring>& args) {
    std::wstring line;
    for (const std::wstring& arg : args) {
        if (!line.empty()) line += L' ';
        if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
            line += arg;
            continue;
        }
        // Inside quotes, backslashes are plain but before a quote, where
        // each pair gives one and an odd one makes the quote a character.
        line += L'"';
        std::size_t backslashes = 0;
        for (const wchar_t c : arg) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            line += c;
            backslashes = 0;
        }
        line.append(backslashes * 2, L'\\');
        line += L'"';
    }
    return line;
}

std::wstring environment_block(std::vector<std::wstring> entries) {
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const std::wstring& a, const std::wstring& b) { return name_of(a) < name_of(b); });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    // An empty block still ends with two NULs.
    if (entries.empty()) block += L'\0';
    block += L'\0';
    return block;
}

}  // namespace orvo::test
