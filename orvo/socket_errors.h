// Socket failures with the codes and texts users know from Windows sockets.
#pragma once

#include <orvo/errors.h>

namespace orvo::detail {

constexpr int kHostNotFound = 11001;

socket_error socket_error_from_errno(int errno_value);
socket_error socket_error_from_resolver(int gai_result);

}  // namespace orvo::detail
