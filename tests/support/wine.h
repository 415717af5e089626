// Whether the tests run on Windows, and under Wine, which the Windows build
// is tested on and which differs from Windows in a few corners; the tests
// name each one.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvo::test {

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

inline bool under_wine() {
#ifdef _WIN32
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace orvo::test
