/*
 * Hands jobs to one lasting thread through a single slot, guarded by the mutex and signalled by
 * the condition variable.
 */
#include "worker_thread.h"

void worker_thread::run(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        job_ = std::move(job);
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
    wake_.notify_one();
}

void worker_thread::stop() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void worker_thread::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return job_ || ending_; });
        // A job still in the slot runs before the thread ends.
        if (!job_) return;
        std::function<void()> job = std::move(job_);
        // A moved-from std::function may still hold something, so the slot is emptied explicitly.
        job_ = nullptr;
        lock.unlock();
        job();
        // Frees what the job captured before the thread sleeps again, and outside the lock.
        job = nullptr;
        lock.lock();
    }
}
