// Reads one HTTP answer: status line, header lines and body framing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"

namespace orvo::detail {

constexpr std::size_t kMaxLineBytes = 16384;
// Lines of the whole head, interim "100" answers included.
constexpr std::size_t kMaxHeaderLines = 100;
constexpr std::size_t kMaxBodyBytes = 64u << 20;

struct header {
    std::string name;
    std::string value;  // surrounding blanks removed
};

struct answer {
    int status = -1;
    std::string status_line;  // without its line end
    std::vector<header> headers;
    std::string body;

    // First header of that name, letter case ignored; empty when absent.
    std::string_view header_value(std::string_view name) const;
};

answer read_answer(byte_source& source);

}  // namespace orvo::detail
