// POSIX: a terminal is a tty, and it takes UTF-8 as written.
#include "../../standard_stream.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "../../terminal_text.h"

namespace orvo::cli {
namespace {

int descriptor(standard_stream::which stream) {
    return stream == standard_stream::output ? STDOUT_FILENO : STDERR_FILENO;
}

void write_all(standard_stream::which stream, std::string_view bytes) {
    while (!bytes.empty()) {
        // A pipe or terminal may take only part: if 4 of 10 bytes go out, the next round offers
        // the other 6. Empty text makes no call at all.
        const ssize_t n = ::write(descriptor(stream), bytes.data(), bytes.size());
        // Interrupted before any byte was taken, so the same bytes are offered again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw std::system_error(errno, std::generic_category(),
                                    stream == standard_stream::output
                                        ? "cannot write to standard output"
                                        : "cannot write to standard error");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

// The terminal question is asked once, here; later writes rely on the stored answer.
standard_stream::standard_stream(which stream)
    : stream_(stream), terminal_(::isatty(descriptor(stream)) == 1) {}

void standard_stream::write(std::string_view utf8) const {
    // Only the terminal branch alters the text; redirected output keeps its control bytes for the
    // program that reads it.
    if (terminal_)
        write_all(stream_, with_visible_controls(utf8));
    else
        write_all(stream_, utf8);
}

}  // namespace orvo::cli
