// POSIX: arguments, environment and file names are bytes, taken as they are.
#include <orvo/common/system.h>

#include <cstdlib>

namespace orvo::common {

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return value;
}

std::FILE* open_file(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

}  // namespace orvo::common
