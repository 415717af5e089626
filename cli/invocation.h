// What to run: the command line's texts, the environment below them, and
// the files they name, each checked to be UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "command_line.h"

namespace orvo::cli {

struct invocation {
    operation what = operation::check_state;
    std::u16string host;
    std::u16string port;
    std::u16string key;
    std::u16string operand;
    std::u16string sale;
    std::u16string cash;
    std::u16string print;  // its line breaks already CR LF
    std::uint8_t width = 32;
    bool verbose = false;
    bool show_key = false;
};

// Throws usage_error: no host, a width out of range, a file that cannot be
// read, or text that is not UTF-8 (naming where it came from).
invocation make_invocation(const arguments& given);

}  // namespace orvo::cli
