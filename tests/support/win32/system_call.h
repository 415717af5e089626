// A call of a loaded system library found by its name, for those that no
// import library names (ntdll's, Wine's own); null when the library has none.
#pragma once

#include <windows.h>

namespace orvo::test {

template <class Call>
Call system_call(const wchar_t* library, const char* name) {
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(library), name);
    // Through void(*)(), which any function type is cast from without a word.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

}  // namespace orvo::test
