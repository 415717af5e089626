// Windows: the system's codes are the Windows-sockets codes already.
#include "platform/socket_errors.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <string>

#include "platform/socket_error_texts.h"

namespace orvo::detail {

namespace {

// The system's own text, for a code without one in the table.
std::string system_text(int code) {
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    const std::unique_ptr<char, decltype(&::LocalFree)> owned(buffer, &::LocalFree);
    std::string text = length > 0 ? std::string(buffer, length) : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty()) text = "Unknown error " + std::to_string(code);
    if (text.back() != '.') text += '.';
    return text;
}

socket_error known(int code) { return socket_error(code, socket_error_text(code)); }

}  // namespace

socket_error socket_error_from_system(int code) {
    if (const char* text = socket_error_text(code)) return socket_error(code, text);
    if (code == WSA_NOT_ENOUGH_MEMORY) return known(WSAENOBUFS);
    return socket_error(code, system_text(code));
}

// The lookup's results are Windows-sockets codes, read as on POSIX.
socket_error socket_error_from_resolver(int result, int) {
    switch (result) {
    case EAI_AGAIN: return known(11002);
    case EAI_FAIL: return known(11003);
    case EAI_NODATA: return known(11004);
    case EAI_MEMORY: return known(WSAENOBUFS);
    default: return known(kHostNotFound);
    }
}

}  // namespace orvo::detail
