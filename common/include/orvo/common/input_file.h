// The files a command line names: a key file, a print file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace orvo::common {

// The most of a key file's first line a program reads.
inline constexpr std::size_t kKeyLineLimit = 64 * 1024;

// The whole content of path, byte for byte; "-" is standard input. A file
// that cannot be read is a usage error naming option and path.
std::string read_input(const std::string& path, std::string_view option);

// The first line of path (up to LF, CR LF or CR) without its line break,
// reading no further than needed; "-" is standard input. A first line
// longer than limit bytes is a usage error, so that an endless file
// (/dev/zero) ends the program at once.
std::string read_first_line(const std::string& path, std::string_view option, std::size_t limit);

// The same from an open stream; what names it in a complaint ("'key.txt'").
std::string first_line_of(std::FILE* stream, std::string_view option, const std::string& what,
                          std::size_t limit);

}  // namespace orvo::common
