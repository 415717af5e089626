// POSIX: SIGPIPE would end the program at a write to a closed connection,
// and RLIMIT_NOFILE bounds the connections.
#include "platform/process_setup.h"

#include <sys/resource.h>

#include <csignal>

namespace orvo::standin {

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

std::optional<std::uint64_t> raise_descriptor_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
    if (limit.rlim_cur < limit.rlim_max) {
        const rlim_t before = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) limit.rlim_cur = before;
    }
    if (limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace orvo::standin
