// Waits a while, less when the soak ends meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace orvo::soak {

inline void pause_for(const std::stop_token& end, std::chrono::milliseconds time) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, end, time, [] { return false; });
}

}  // namespace orvo::soak
