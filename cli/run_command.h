// One invocation, run through the client.
#pragma once

#include <optional>
#include <string>

#include "deadline_watch.h"
#include "invocation.h"
#include "output.h"
#include "standard_stream.h"

namespace orvo::cli {

// What the answer was, once its text is written.
struct outcome {
    // Of the answer's own head (after any interim ones).
    std::optional<int> status;
    std::string status_line;
    std::string body;  // of a 400 only: the register's code as it wrote it
};

// The answer's text goes to response as it is decoded. The call stops on
// the deadlines' token and tells them when it is connected. With a log,
// the exchange is shown there as it runs (--verbose). Failures leave as
// orvo::error.
outcome run_command(const invocation& run, deadline_watch& deadlines, response_writer& response,
                    const standard_stream* log);

}  // namespace orvo::cli
