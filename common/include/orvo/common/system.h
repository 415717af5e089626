// What a command-line program asks of the system: its arguments and
// environment as UTF-8, and files by a UTF-8 name. One file per platform in
// platform/, nothing platform-specific above it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orvo::common {

// The variable's value; nothing when it is not set.
std::optional<std::string> environment_value(const char* name);

// fopen for a UTF-8 path; null with errno set when it cannot be opened.
std::FILE* open_file(const std::string& path, const char* mode);

// Windows' wide arguments as the UTF-8 (WTF-8) every program takes: the
// entry there (wmain) makes them. Only Windows defines it; POSIX arguments
// are bytes already.
class utf8_arguments {
public:
    utf8_arguments(int argc, wchar_t* argv[]);
    int count() const { return static_cast<int>(texts_.size()); }
    const char* const* values() const { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;  // into texts_, then a null pointer
};

}  // namespace orvo::common
