// Socket failures with the codes and texts users know from Windows sockets.
#pragma once

#include <orvo/errors.h>

namespace orvo::detail {

constexpr int kHostNotFound = 11001;

// code is the system's own: errno, or a Windows-sockets code.
socket_error socket_error_from_system(int code);
// A failed lookup's result; system_code tells more when that result says
// the system failed.
socket_error socket_error_from_resolver(int result, int system_code);

}  // namespace orvo::detail
