// Texts between the stand-in's UTF-8 and Windows' UTF-16, and the system's
// reason for a failure as UTF-8, for the Windows side of the seam.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvo::standin {

// Nothing but U+FFFF (which names no file) for bytes that are neither UTF-8
// nor a lone surrogate's (WTF-8), as common::open_file takes them.
std::wstring wide_of(std::string_view utf8);
std::string utf8_of(std::wstring_view wide);

// The system's text for a Windows error code, in the user's language,
// without its last full stop, as POSIX's strerror reads.
std::string system_message(DWORD error);

}  // namespace orvo::standin
