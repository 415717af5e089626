// The real register that --record-from names.
#pragma once

#include <string>
#include <string_view>

namespace orvo::standin {

// "http://HOST:PORT/" as the console addresses a register (the last "/" may
// be left out; HOST a name, an IPv4 address or an IPv6 one in brackets,
// PORT 1 to 65535); throws usage_error naming the text otherwise.
std::string register_url(std::string_view text);

}  // namespace orvo::standin
