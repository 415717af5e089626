// Windows: a console window gets UTF-16 through WriteConsoleW, so Cyrillic
// shows right whatever its code page; a file or a pipe gets the UTF-8 bytes.
#include "../../standard_stream.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

#include <orvo/common/utf8.h>

#include "../../exit_status.h"
#include "../../terminal_text.h"

namespace orvo::cli {

using common::decode_utf8;

namespace {

HANDLE handle_of(standard_stream::which stream) {
    return ::GetStdHandle(stream == standard_stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// A reader that has gone (`orvo items | head`) ends the program silently with
// the status a POSIX system's SIGPIPE gives; any other failure is reported.
[[noreturn]] void cannot_write(standard_stream::which stream) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE)
        std::_Exit(exit_status::output_closed);
    throw std::system_error(static_cast<int>(error), std::system_category(),
                            stream == standard_stream::output ? "cannot write to standard output"
                                                              : "cannot write to standard error");
}

constexpr std::size_t kMostAtOnce = 1u << 20;

void write_bytes(standard_stream::which stream, std::string_view bytes) {
    const HANDLE out = handle_of(stream);
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min(bytes.size(), kMostAtOnce));
        if (!::WriteFile(out, bytes.data(), size, &written, nullptr)) cannot_write(stream);
        bytes.remove_prefix(written);
    }
}

void write_console(standard_stream::which stream, std::string_view utf8) {
    // Invalid bytes were made visible already, so the text is UTF-8 throughout.
    const std::u16string text = decode_utf8(utf8).value_or(u"");
    const HANDLE out = handle_of(stream);
    std::u16string_view rest = text;
    while (!rest.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min(rest.size(), kMostAtOnce));
        if (!::WriteConsoleW(out, rest.data(), size, &written, nullptr)) cannot_write(stream);
        rest.remove_prefix(written);
    }
}

}  // namespace

standard_stream::standard_stream(which stream) : stream_(stream) {
    DWORD mode = 0;
    terminal_ = ::GetConsoleMode(handle_of(stream), &mode) != 0;
}

void standard_stream::write(std::string_view utf8) const {
    if (terminal_)
        write_console(stream_, with_visible_controls(utf8));
    else
        write_bytes(stream_, utf8);
}

}  // namespace orvo::cli
