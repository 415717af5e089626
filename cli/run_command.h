// One invocation, run through the client.
#pragma once

#include <optional>
#include <ostream>
#include <stop_token>
#include <string>

#include "invocation.h"

namespace orvo::cli {

struct outcome {
    std::u16string text;
    std::optional<int> status;  // of the answer's own head (after any interim ones)
};

// With a log, the exchange is shown there as it runs (--verbose). Failures
// leave as orvo::error.
outcome run_command(const invocation& run, std::stop_token stop, std::ostream* log);

}  // namespace orvo::cli
