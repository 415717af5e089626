// Windows: the C runtime's streams would turn LF into CR LF and hand a
// console bytes in its code page; the handles are written directly instead,
// a console's as UTF-16 (lines that are no UTF-8 go as they are).
#include "platform/standard_streams.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include <orvo/common/utf8.h>

namespace orvo::standin {
namespace {

constexpr std::size_t kMostAtOnce = 1u << 20;

template <class Unit, class Write>
void write_all(std::basic_string_view<Unit> rest, Write write) {
    while (!rest.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min(rest.size(), kMostAtOnce));
        if (!write(rest.data(), size, &written) || written == 0) return;
        rest.remove_prefix(written);
    }
}

void write_to(DWORD which, std::string_view lines) {
    const HANDLE out = ::GetStdHandle(which);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    const std::optional<std::u16string> text =
        ::GetConsoleMode(out, &mode) ? common::decode_utf8(lines) : std::nullopt;
    if (text)
        write_all(std::u16string_view(*text), [&](const char16_t* units, DWORD n, DWORD* done) {
            return ::WriteConsoleW(out, units, n, done, nullptr);
        });
    else
        write_all(lines, [&](const char* bytes, DWORD n, DWORD* done) {
            return ::WriteFile(out, bytes, n, done, nullptr);
        });
}

}  // namespace

void write_output(std::string_view lines) { write_to(STD_OUTPUT_HANDLE, lines); }
void write_error(std::string_view lines) { write_to(STD_ERROR_HANDLE, lines); }

}  // namespace orvo::standin
