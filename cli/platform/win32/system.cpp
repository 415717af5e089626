// Windows: arguments, environment and file names come as UTF-16 from the
// system's wide calls, never through the ANSI code page.
#include "../system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "../../exit_status.h"

namespace orvo::cli {
namespace {

// UTF-16 as UTF-8, but a lone surrogate keeps its three bytes: an argument
// or a variable that is not Unicode must fail the UTF-8 check as invalid
// bytes do on POSIX, not pass as U+FFFD.
std::string utf8_of(const wchar_t* wide) {
    std::string bytes;
    const auto add = [&bytes](unsigned bits) { bytes += static_cast<char>(bits); };
    for (; *wide != L'\0'; ++wide) {
        unsigned unit = *wide;
        const bool paired = unit >= 0xD800 && unit <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF;
        if (paired) {
            const unsigned point = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<unsigned>(*++wide) - 0xDC00);
            add(0xF0 | point >> 18);
            add(0x80 | (point >> 12 & 0x3F));
            add(0x80 | (point >> 6 & 0x3F));
            add(0x80 | (point & 0x3F));
        } else if (unit >= 0x800) {
            add(0xE0 | unit >> 12);
            add(0x80 | (unit >> 6 & 0x3F));
            add(0x80 | (unit & 0x3F));
        } else if (unit >= 0x80) {
            add(0xC0 | unit >> 6);
            add(0x80 | (unit & 0x3F));
        } else {
            add(unit);
        }
    }
    return bytes;
}

// The way back: a surrogate's three bytes give the lone surrogate again, so
// a file whose name is not Unicode opens as it was named. Other bytes that
// are not UTF-8 cannot name a file: they open nothing.
std::wstring wide_of(const std::string& bytes) {
    static constexpr unsigned kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const std::wstring nothing = L"\uFFFF";
    std::wstring wide;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length == 0 || length > bytes.size() - i) return nothing;
        unsigned point = lead & kLeadBits[length];
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return nothing;
            point = point << 6 | (next & 0x3Fu);
        }
        if (point < kLeast[length] || point > 0x10FFFF) return nothing;
        if (point >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(point);
        }
        i += length;
    }
    return wide;
}

}  // namespace

std::optional<std::string> environment_value(const char* name) {
    const std::wstring wide_name = wide_of(name);
    const wchar_t* value = ::_wgetenv(wide_name.c_str());
    if (value == nullptr) return std::nullopt;
    return utf8_of(value);
}

std::FILE* open_file(const std::string& path, const char* mode) {
    const std::wstring name = wide_of(path);
    std::FILE* file = ::_wfopen(name.c_str(), wide_of(mode).c_str());
    // The C runtime says "Permission denied" for a folder, where POSIX says what it is.
    if (file == nullptr && errno == EACCES) {
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            errno = EISDIR;
    }
    return file;
}

namespace {

// Until the interrupt watch takes over, and after, Ctrl-C ends the program
// with 130 as SIGINT does on POSIX, where the system's default would end it
// with STATUS_CONTROL_C_EXIT, and Wine's with 0.
BOOL WINAPI end_as_interrupted(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    std::_Exit(exit_status::interrupted);
}

}  // namespace

}  // namespace orvo::cli

int wmain(int argc, wchar_t* argv[]) {
    // Standard input is read as bytes, as on POSIX: no CR LF to LF, no end at Ctrl-Z.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::SetConsoleCtrlHandler(orvo::cli::end_as_interrupted, TRUE);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(orvo::cli::utf8_of(argv[i]));
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    return orvo::cli::program(argc, pointers.data());
}
