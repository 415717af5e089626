/*
 * Writes text to a descriptor in full or throws a std::system_error naming the stream. Whether the
 * descriptor is a terminal is asked once, at construction, and from then on decides whether a
 * write first turns control characters into visible escapes or sends the bytes unchanged.
 */
#include "standard_stream.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "terminal_text.h"

namespace orvo::cli {
namespace {

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // EINTR means nothing was written yet, so trying again repeats no output.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw std::system_error(errno, std::generic_category(),
                                    fd == STDOUT_FILENO ? "cannot write to standard output"
                                                        : "cannot write to standard error");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

standard_stream::standard_stream(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

void standard_stream::write(std::string_view utf8) const {
    if (terminal_) write_all(fd_, with_visible_controls(utf8));
    else write_all(fd_, utf8);
}

}  // namespace orvo::cli
