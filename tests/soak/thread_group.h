// The soak's threads: each runs until the group stops it; the first to
// fail stops them all, and its failure comes out of join().
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace orvo::soak {

class thread_group {
public:
    thread_group() = default;
    // Stops and joins what still runs; a failure is dropped then.
    ~thread_group();
    thread_group(const thread_group&) = delete;
    thread_group& operator=(const thread_group&) = delete;

    void start(std::function<void(std::stop_token)> job);
    void stop() { stop_.request_stop(); }
    std::stop_token token() const { return stop_.get_token(); }
    // Waits for every thread; rethrows the first failure.
    void join();

private:
    std::stop_source stop_;
    std::mutex mutex_;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace orvo::soak
