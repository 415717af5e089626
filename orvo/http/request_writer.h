// The bytes of one POST: request line, the six header lines, the body.
#pragma once

#include <string>

#include "address.h"

namespace orvo::detail {

std::string write_request(const address_parts& address, const std::string& body);

}  // namespace orvo::detail
