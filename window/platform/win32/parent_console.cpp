/*
 * Attaches to the console of the starting process and reopens on it just those of stdout and
 * stderr that had no handle.
 */
#include "platform/parent_console.h"

#include <windows.h>

#include <cstdio>

namespace {

bool has_stream(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void reach_parent_console() {
    // Both are asked before attaching, so that a redirected stream keeps its target.
    const bool has_out = has_stream(STD_OUTPUT_HANDLE);
    const bool has_error = has_stream(STD_ERROR_HANDLE);
    if ((has_out && has_error) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    FILE* reopened = nullptr;
    if (!has_out) freopen_s(&reopened, "CONOUT$", "w", stdout);
    if (!has_error) freopen_s(&reopened, "CONOUT$", "w", stderr);
}
