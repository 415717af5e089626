#include "recording/blocking_pool.h"

#include <algorithm>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

namespace orvo::standin {

struct blocking_pool::job {
    job(const boost::asio::any_io_executor& io, call c) : work(std::move(c)), deadline(io) {}

    call work;
    std::stop_source stop;
    boost::asio::steady_timer deadline;  // touched on the io thread only
};

blocking_pool::blocking_pool(boost::asio::any_io_executor io, std::size_t workers,
                             std::chrono::steady_clock::duration limit)
    : io_(std::move(io)), limit_(limit) {
    for (std::size_t i = 0; i < workers; ++i)
        workers_.emplace_back([this](std::stop_token ending) { work(ending); });
}

blocking_pool::~blocking_pool() {
    {
        const std::lock_guard lock(mutex_);
        for (const auto& j : running_) j->stop.request_stop();
        waiting_.clear();
    }
    for (std::jthread& worker : workers_) worker.request_stop();
    workers_.clear();  // joins them
}

void blocking_pool::submit(call work) {
    auto j = std::make_shared<job>(io_, std::move(work));
    j->deadline.expires_after(limit_);
    j->deadline.async_wait([stop = j->stop](boost::system::error_code ec) mutable {
        if (!ec) stop.request_stop();
    });
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(j));
    }
    ready_.notify_one();
}

void blocking_pool::work(std::stop_token ending) {
    for (;;) {
        std::shared_ptr<job> next;
        {
            std::unique_lock lock(mutex_);
            if (!ready_.wait(lock, ending, [&] { return !waiting_.empty(); })) return;
            next = std::move(waiting_.front());
            waiting_.pop_front();
            running_.push_back(next);
        }
        completion done;
        try {
            done = next->work(next->stop.get_token());
        } catch (...) {  // out of memory, say: the caller's connection ends unanswered
        }
        {
            const std::lock_guard lock(mutex_);
            running_.erase(std::find(running_.begin(), running_.end(), next));
        }
        // The job goes on the io thread, where its timer lives.
        boost::asio::post(io_, [next = std::move(next), done = std::move(done)] {
            next->deadline.cancel();
            if (done) done();
        });
    }
}

}  // namespace orvo::standin
