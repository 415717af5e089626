#include "process_setup.h"

#include <sys/resource.h>

#include <csignal>

namespace orvo::standin {

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

void raise_descriptor_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace orvo::standin
