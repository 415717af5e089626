/*
 * Reads the content an option asks for, from a named file or from standard input, either whole or
 * just its first line. Opening gives a stream and a printable name, and one shared loop then pulls
 * blocks from that stream until it ends or a caller's test is met. A failed open or read becomes a
 * usage_error that begins with the option.
 */
#include <orvo/common/input_file.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <orvo/common/system.h>
#include <orvo/common/usage_error.h>

namespace orvo::common {
namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

[[noreturn]] void cannot_read(std::string_view option, const std::string& what, int error) {
    throw usage_error(std::string(option) + ": cannot read " + what + ": " + std::strerror(error));
}

// Reads until the end, or until enough says the content so far will do.
template <class Enough>
std::string read_until(std::FILE* stream, std::string_view option, const std::string& what,
                       Enough enough) {
    std::string content;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream);
        content.append(buffer, n);
        // fread gives a short count only at the end or on an error, so this stops for both; ferror
        // below tells them apart.
        if (n < sizeof buffer || enough(content)) break;
    }
    if (std::ferror(stream)) cannot_read(option, what, errno);
    return content;
}

// The named file, opened, with the name to show; standard input for "-".
struct input {
    // Null for standard input, so that stdin is not closed with this struct; stream only borrows.
    file_handle file;
    std::FILE* stream;
    std::string what;
};

input open_input(const std::string& path, std::string_view option) {
    if (path == "-") return {nullptr, stdin, "standard input"};
    input in{file_handle(open_file(path, "rb")), nullptr, "'" + path + "'"};
    if (!in.file) cannot_read(option, in.what, errno);
    in.stream = in.file.get();
    return in;
}

}  // namespace

std::string read_input(const std::string& path, std::string_view option) {
    input in = open_input(path, option);
    return read_until(in.stream, option, in.what, [](const std::string&) { return false; });
}

std::string read_first_line(const std::string& path, std::string_view option, std::size_t limit) {
    const input in = open_input(path, option);
    return first_line_of(in.stream, option, in.what, limit);
}

// Reads in blocks, so the stream may be left well past the line and cannot be read on from there.
std::string first_line_of(std::FILE* stream, std::string_view option, const std::string& what,
                          std::size_t limit) {
    std::string content = read_until(stream, option, what, [limit](const std::string& c) {
        return c.find_first_of("\r\n") != std::string::npos || c.size() > limit;
    });
    content.resize(std::min(content.find_first_of("\r\n"), content.size()));
    // Measured after the cut, since a block can hold more than the line: with a limit of 1024, a
    // line of 1024 bytes passes and one of 1025 is refused.
    if (content.size() > limit)
        throw usage_error(std::string(option) + ": the first line of " + what + " is longer than " +
                          std::to_string(limit / 1024) + " KiB");
    return content;
}

}  // namespace orvo::common
