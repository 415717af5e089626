/*
 * Wraps each job so that its exception is stored under mutex_ instead of leaving the thread, which
 * would end the program.
 */
#include "thread_group.h"

namespace orvo::soak {

thread_group::~thread_group() {
    // Must come before the joins, which would otherwise wait for jobs that run until asked to
    // stop.
    stop();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

void thread_group::start(std::function<void(std::stop_token)> job) {
    threads_.emplace_back([this, job = std::move(job)] {
        try {
            job(stop_.get_token());
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            stop_.request_stop();
        }
    });
}

void thread_group::join() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace orvo::soak
