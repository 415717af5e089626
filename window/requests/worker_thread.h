// One thread that runs jobs for the window, one at a time. It starts with the
// first job and lives on: starting a thread for each request would cost as
// much as a request to a register on the local network.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class worker_thread {
public:
    worker_thread() = default;
    ~worker_thread() { stop(); }
    worker_thread(const worker_thread&) = delete;
    worker_thread& operator=(const worker_thread&) = delete;

    // Runs job on the thread once the one before it has returned.
    void run(std::function<void()> job);
    // Waits for the job in hand, if any, to return, and ends the thread.
    void stop();

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> job_;
    bool ending_ = false;
    std::thread thread_;
};
