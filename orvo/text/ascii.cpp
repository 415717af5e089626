/*
 * Compares and searches with only A to Z folded, through lower_ascii; bytes from 0x80 up must
 * match exactly.
 */
#include "ascii.h"

#include <algorithm>

namespace orvo::detail {

namespace {

bool same_letter(char a, char b) { return lower_ascii(a) == lower_ascii(b); }

}  // namespace

bool iequals_ascii(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes no end for b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_letter);
}

std::size_t ifind_ascii(std::string_view text, std::string_view needle, std::size_t pos) {
    // A pos past the end is clamped, so the search finds nothing and returns npos.
    const auto from = text.begin() + std::min(pos, text.size());
    const auto it = std::search(from, text.end(), needle.begin(), needle.end(), same_letter);
    return it == text.end() ? text.npos : std::size_t(it - text.begin());
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // Still a view into the caller's characters; blanks alone leave it empty.
    return s;
}

}  // namespace orvo::detail
