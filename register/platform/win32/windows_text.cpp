#include "platform/win32/windows_text.h"

#include <memory>

#include <orvo/common/wtf8.h>

namespace orvo::standin {

std::wstring wide_of(std::string_view utf8) {
    const std::u16string units = common::utf16_of_wtf8(utf8).value_or(u"\uFFFF");
    return std::wstring(units.begin(), units.end());
}

std::string utf8_of(std::wstring_view wide) {
    return common::wtf8_of(std::u16string(wide.begin(), wide.end()));
}

std::string system_message(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(buffer, &::LocalFree);
    std::string text = length > 0 ? utf8_of(std::wstring_view(buffer, length)) : std::string();
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "Windows error " + std::to_string(error) : text;
}

}  // namespace orvo::standin
