// Texts for the fuzzers: seeds stay readable (a byte is the code unit of the
// same value), while 0xFF and two bytes reach any UTF-16 unit, lone
// surrogates included.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace orvo::fuzz {

inline std::u16string widen_text(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0xFF && i + 2 < bytes.size()) {
            out += char16_t(static_cast<unsigned char>(bytes[i + 1]) << 8 |
                            static_cast<unsigned char>(bytes[i + 2]));
            i += 2;
        } else {
            out += char16_t(b);
        }
    }
    return out;
}

// Splits the input at a separator byte so one input carries several texts.
inline std::string_view next_part(std::string_view& rest, char separator = '\x01') {
    const auto end = rest.find(separator);
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
    return part;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

}  // namespace orvo::fuzz
