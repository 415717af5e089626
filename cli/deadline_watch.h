// --max-time and --connect-timeout as stop requests: the call runs on this
// watch's token, which stops when a limit passes or when Ctrl-C stops the
// token the watch was given.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "time_limit.h"

namespace orvo::cli {

class deadline_watch {
public:
    // Both limits count from now.
    deadline_watch(std::stop_token interrupt, const time_limits& limits);
    ~deadline_watch();
    deadline_watch(const deadline_watch&) = delete;
    deadline_watch& operator=(const deadline_watch&) = delete;

    std::stop_token token() const { return source_.get_token(); }

    // The connection stands: the connect limit no longer counts.
    void connected();

    // The limit that passed and stopped the call, if one did.
    const time_limit* expired() const;

private:
    struct forward_stop {
        std::stop_source* to;
        void operator()() const { to->request_stop(); }
    };

    void watch();

    const time_limits limits_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::stop_source source_;
    std::stop_callback<forward_stop> interrupt_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool connected_ = false;
    bool ending_ = false;
    const time_limit* expired_ = nullptr;
    std::thread watcher_;
};

}  // namespace orvo::cli
