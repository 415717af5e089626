#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "usage_error.h"

namespace orvo::cli {
namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

[[noreturn]] void cannot_read(std::string_view option, const std::string& what, int error) {
    throw usage_error(std::string(option) + ": cannot read " + what + ": " + std::strerror(error));
}

std::string read_all(std::FILE* stream, std::string_view option, const std::string& what) {
    std::string content;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream);
        content.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(stream)) cannot_read(option, what, errno);
    return content;
}

}  // namespace

std::string read_input(const std::string& path, std::string_view option) {
    if (path == "-") return read_all(stdin, option, "standard input");
    const std::string what = "'" + path + "'";
    file_handle file(std::fopen(path.c_str(), "rb"));
    if (!file) cannot_read(option, what, errno);
    return read_all(file.get(), option, what);
}

}  // namespace orvo::cli
