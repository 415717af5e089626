// What the command asks of the system outside the client: its arguments and
// environment as UTF-8, and files by a UTF-8 name. One file per platform
// beside this header, with standard_stream and interrupt_watch.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace orvo::cli {

// The variable's value; nothing when it is not set.
std::optional<std::string> environment_value(const char* name);

// fopen for a UTF-8 path; null with errno set when it cannot be opened.
std::FILE* open_file(const std::string& path, const char* mode);

// The program, given its arguments as UTF-8 (the platform's entry calls it).
int program(int argc, const char* const* argv);

}  // namespace orvo::cli
