// Ctrl-C as a stop request for the client.
//
// A signal handler may not call std::stop_source::request_stop, so SIGINT is
// blocked and a thread of its own takes it from a signalfd. Create the watch
// before any other thread starts: threads inherit the blocked signal, and
// only the watcher sees it. A second Ctrl-C ends the program at once.
#pragma once

#include <stop_token>
#include <thread>

#include "unique_fd.h"

namespace orvo::cli {

class interrupt_watch {
public:
    // A program started with SIGINT ignored (a background job) keeps ignoring it.
    interrupt_watch();
    ~interrupt_watch();
    interrupt_watch(const interrupt_watch&) = delete;
    interrupt_watch& operator=(const interrupt_watch&) = delete;

    std::stop_token token() const { return source_.get_token(); }
    bool interrupted() const { return source_.stop_requested(); }

private:
    void watch();

    std::stop_source source_;
    unique_fd signals_;
    unique_fd wake_;  // tells the watcher to end
    std::thread watcher_;
};

}  // namespace orvo::cli
