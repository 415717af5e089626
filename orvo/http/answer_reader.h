// Reads one HTTP answer: status line, header lines and body framing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <orvo/orvo.h>

#include "byte_buffer.h"
#include "byte_source.h"

namespace orvo::detail {

constexpr std::size_t kMaxLineBytes = 16384;
// Lines of the whole head, interim "100" answers included.
constexpr std::size_t kMaxHeaderLines = 100;
constexpr std::size_t kMaxBodyBytes = 64u << 20;

struct answer : answer_head {
    // The body lies where it was read, at the front of the answer's bytes.
    std::string_view body() const { return bytes.view(0, body_size); }
    void set_body(std::string_view body);

    // First header of that name, letter case ignored; empty when absent.
    std::string_view header_value(std::string_view name) const;

    byte_buffer bytes;
    std::size_t body_size = 0;
};

// watch may be null; its head and progress members are called as the answer
// arrives.
answer read_answer(byte_source& source, const observer* watch = nullptr);

}  // namespace orvo::detail
