// Asks a call to stop once a time has passed, unless the call ended first:
// the library's calls take no time limit but a stop token.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace orvo::soak {

class stop_timer {
public:
    stop_timer(std::stop_source source, std::chrono::milliseconds after);
    // The call has ended: the timer goes without a stop.
    ~stop_timer() = default;
    stop_timer(const stop_timer&) = delete;
    stop_timer& operator=(const stop_timer&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;  // last: it ends, and is joined, before the rest goes
};

}  // namespace orvo::soak
