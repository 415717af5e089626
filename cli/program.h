// orvo: the client's operations from a terminal and from scripts.
#pragma once

namespace orvo::cli {

// The whole program, given its arguments as UTF-8; the platform's entry
// (main.cpp, or platform/win32/wmain.cpp) calls it.
int program(int argc, const char* const* argv);

}  // namespace orvo::cli
