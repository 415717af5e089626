// orvo-register: a stand-in for an Orvo fiscal cash register on this
// machine. The whole program but its entry, which gives it the arguments as
// UTF-8 (main.cpp; on Windows platform/win32/wmain.cpp).
#pragma once

namespace orvo::standin {

// The exit status: 0 after a stop, 2 when it cannot listen, 64 usage error.
int program(int argc, const char* const* argv);

}  // namespace orvo::standin
