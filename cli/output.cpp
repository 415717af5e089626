#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "utf8.h"

namespace orvo::cli {
namespace {

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::system_error(errno, std::generic_category(), "cannot write the answer");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool ends_with_line_break(std::u16string_view text) {
    return !text.empty() && (text.back() == u'\n' || text.back() == u'\r');
}

std::string with_lf_breaks(std::string_view message) {
    std::string shown;
    shown.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
        shown += message[i];
    }
    return shown;
}

}  // namespace

void write_response(std::u16string_view text) {
    std::string bytes = encode_utf8(text);
    if (::isatty(STDOUT_FILENO) && !ends_with_line_break(text)) bytes += '\n';
    write_all(STDOUT_FILENO, bytes);
}

void report_failure(std::string_view message) {
    // Standard error may be gone too; there is no one left to tell.
    try {
        write_all(STDERR_FILENO, "orvo: " + with_lf_breaks(message) + "\n");
    } catch (const std::system_error&) {
    }
}

void report_usage_error(std::string_view message) {
    report_failure(std::string(message) + "\nTry 'orvo --help' for more information.");
}

}  // namespace orvo::cli
