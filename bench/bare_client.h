// The floor for one exchange: a blocking POSIX client that connects, writes
// the request and reads to close, with no parsing at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvo::bench {

std::string bare_exchange(std::uint16_t port, std::string_view request);

// The body: everything after the head's empty line.
std::string_view bare_body(std::string_view answer);

}  // namespace orvo::bench
