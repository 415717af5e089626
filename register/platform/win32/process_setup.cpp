// Windows: a write to a closed connection fails as itself, with no signal,
// and sockets are handles that no per-process limit counts.
#include "platform/process_setup.h"

namespace orvo::standin {

void ignore_broken_pipes() {}

std::optional<std::uint64_t> raise_descriptor_limit() { return std::nullopt; }

}  // namespace orvo::standin
