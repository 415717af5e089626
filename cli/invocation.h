// What to run: the command line's texts, the environment below them, and
// the files they name, each checked to be UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "command_line.h"
#include "time_limit.h"

namespace orvo::cli {

struct invocation {
    operation what = operation::check_state;
    std::u16string host;  // a bare IPv6 address already in brackets
    std::u16string port;  // 1 to 65535 in decimal digits, as given
    std::u16string key;
    std::u16string operand;
    std::u16string sale;
    std::u16string cash;
    std::u16string print;  // its line breaks already CR LF
    std::uint8_t width = 32;
    time_limits limits;
    bool verbose = false;
    bool show_key = false;
};

// Throws usage_error: no host, a host with a port, a port, width or time
// out of range, a file that cannot be read, or text that is not UTF-8
// (naming where it came from).
invocation make_invocation(const arguments& given);

// "host:port", as failures name the address they were trying.
std::string shown_address(const invocation& run);

}  // namespace orvo::cli
