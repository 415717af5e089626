// Ctrl-C as a stop request for the client; a second Ctrl-C ends the program
// at once. One file per platform in platform/: on POSIX create the watch
// before any other thread starts (they inherit its blocked signal).
#pragma once

#include <memory>
#include <stop_token>

namespace orvo::cli {

class interrupt_watch {
public:
    // A program started with Ctrl-C ignored (a background job) keeps ignoring it.
    interrupt_watch();
    ~interrupt_watch();
    interrupt_watch(const interrupt_watch&) = delete;
    interrupt_watch& operator=(const interrupt_watch&) = delete;

    std::stop_token token() const;
    bool interrupted() const;

private:
    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace orvo::cli
