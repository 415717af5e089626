// One invocation, run through the client.
#pragma once

#include <optional>
#include <string>

#include "deadline_watch.h"
#include "invocation.h"
#include "standard_stream.h"

namespace orvo::cli {

struct outcome {
    std::u16string text;
    // Of the answer's own head (after any interim ones).
    std::optional<int> status;
    std::string status_line;
};

// The call stops on the deadlines' token and tells them when it is
// connected. With a log, the exchange is shown there as it runs
// (--verbose). Failures leave as orvo::error.
outcome run_command(const invocation& run, deadline_watch& deadlines, const standard_stream* log);

}  // namespace orvo::cli
