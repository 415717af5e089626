// The files a command line names: a key file or a print file.
#pragma once

#include <string>
#include <string_view>

namespace orvo::cli {

// The whole content of path, byte for byte; "-" is standard input. A file
// that cannot be read is a usage error naming option and path.
std::string read_input(const std::string& path, std::string_view option);

}  // namespace orvo::cli
