// A few threads beside the io thread, for calls that block: at most
// `workers` run at once and the rest wait in line, so a silent peer cannot
// pile up work. Each call's stop is requested once its time limit, counted
// from its submission (the wait in line included), has passed: a call
// must end promptly then. Its completion runs on the io thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

namespace orvo::standin {

class blocking_pool {
public:
    using completion = std::function<void()>;
    // Runs on a worker; what it returns runs on the io thread. It must not throw.
    using call = std::function<completion(std::stop_token stop)>;

    blocking_pool(boost::asio::any_io_executor io, std::size_t workers,
                  std::chrono::steady_clock::duration limit);
    // Stops the calls under way, drops those in line and waits for the
    // threads: before the io context goes, since their completions go to it.
    ~blocking_pool();
    blocking_pool(const blocking_pool&) = delete;
    blocking_pool& operator=(const blocking_pool&) = delete;

    // From the io thread.
    void submit(call work);

private:
    struct job;
    void work(std::stop_token ending);

    boost::asio::any_io_executor io_;
    std::chrono::steady_clock::duration limit_;
    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<std::shared_ptr<job>> waiting_;
    std::vector<std::shared_ptr<job>> running_;
    std::vector<std::jthread> workers_;  // last: they go first
};

}  // namespace orvo::standin
