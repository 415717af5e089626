/*
 * Converts UTF-16 units to bytes and back without losing lone surrogates. Encoding joins a proper
 * surrogate pair into one code point and gives any other unit a sequence of its own; decoding
 * checks the lead byte, the continuation bytes and the resulting value before it writes units, and
 * gives up at the first fault.
 */
#include <orvo/common/wtf8.h>

namespace orvo::common {
namespace {

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The length of the sequence a lead byte starts; 0 for a byte none starts with.
std::size_t sequence_length(unsigned char lead) {
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // from 0xF5 on the value would pass U+10FFFF.
    return lead < 0x80   ? 1
           : lead < 0xC2 ? 0
           : lead < 0xE0 ? 2
           : lead < 0xF0 ? 3
           : lead < 0xF5 ? 4
                         : 0;
}

}  // namespace

std::string wtf8_of(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size());
    const auto add = [&bytes](char32_t bits) { bytes += static_cast<char>(bits); };
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        // The ++i below consumes the low half too: D83D DE00 becomes U+1F600, written as F0 9F 98
        // 80. A lone D800 stays as it is and takes the three-byte branch as ED A0 80.
        if (is_high_surrogate(point) && i + 1 < units.size() && is_low_surrogate(units[i + 1]))
            point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (point >= 0x10000) {
            add(0xF0 | point >> 18);
            add(0x80 | (point >> 12 & 0x3F));
            add(0x80 | (point >> 6 & 0x3F));
            add(0x80 | (point & 0x3F));
        } else if (point >= 0x800) {
            add(0xE0 | point >> 12);
            add(0x80 | (point >> 6 & 0x3F));
            add(0x80 | (point & 0x3F));
        } else if (point >= 0x80) {
            add(0xC0 | point >> 6);
            add(0x80 | (point & 0x3F));
        } else {
            add(point);
        }
    }
    return bytes;
}

std::optional<std::u16string> utf16_of_wtf8(std::string_view bytes) {
    static constexpr char32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // Both tables are indexed by sequence length. A value below the least for its length is an
    // overlong form: E0 80 80 gives 0, under 0x800, and is refused.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    std::u16string units;
    units.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = sequence_length(lead);
        if (length == 0 || length > bytes.size() - i) return std::nullopt;
        char32_t point = lead & kLeadBits[length];
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = point << 6 | (next & 0x3F);
        }
        // The upper bound is still needed after the lead check: F4 90 80 80 gives 0x110000.
        // Surrogate values are let through on purpose.
        if (point < kLeast[length] || point > 0x10FFFF) return std::nullopt;
        if (point >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(point);
        }
        i += length;
    }
    return units;
}

}  // namespace orvo::common
