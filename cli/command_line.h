// The command line as given, read by CLI11: bytes, not yet texts.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "commands.h"

namespace orvo::cli {

struct arguments {
    operation what = operation::check_state;
    std::optional<std::string> host;
    std::optional<std::string> port;
    std::optional<std::string> key;
    std::optional<std::string> key_file;
    std::string operand;  // SHIFT or ID
    std::string sale;
    std::string cash;
    std::optional<std::string> print;
    std::optional<std::string> print_file;
    std::optional<std::string> width;
    std::optional<std::string> max_time;
    std::optional<std::string> connect_timeout;
    bool verbose = false;
    bool show_key = false;
};

// What --help or --version asked for, for standard output.
struct help_text {
    std::string text;
};

// The arguments, or the help or version text when one was asked for.
// Anything that does not parse is a usage_error.
std::variant<arguments, help_text> parse_command_line(int argc, const char* const* argv);

}  // namespace orvo::cli
