// The texts of the Windows-sockets codes, as users of such registers quote
// them; every platform's failures are told in them.
#pragma once

#include <orvo/errors.h>

namespace orvo::detail {

// nullptr for a code without a text here.
const char* socket_error_text(int code) noexcept;

}  // namespace orvo::detail
