#include "deadline_watch.h"

namespace orvo::cli {

deadline_watch::deadline_watch(std::stop_token interrupt, const time_limits& limits)
    : limits_(limits), interrupt_(std::move(interrupt), forward_stop{&source_}) {
    if (limits_.whole || limits_.connect) watcher_ = std::thread([this] { watch(); });
}

deadline_watch::~deadline_watch() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    if (watcher_.joinable()) watcher_.join();
}

void deadline_watch::connected() {
    {
        const std::lock_guard lock(mutex_);
        connected_ = true;
    }
    wake_.notify_one();
}

const time_limit* deadline_watch::expired() const {
    const std::lock_guard lock(mutex_);
    return expired_;
}

void deadline_watch::watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The nearest limit still counting; none once connected without --max-time.
        const time_limit* next = limits_.whole ? &*limits_.whole : nullptr;
        if (limits_.connect && !connected_ && (!next || limits_.connect->length < next->length))
            next = &*limits_.connect;
        if (!next) {
            wake_.wait(lock, [this] { return ending_; });
            return;
        }
        const bool connect_limit = limits_.connect && next == &*limits_.connect;
        const bool woken = wake_.wait_until(
            lock, start_ + next->length, [&] { return ending_ || (connect_limit && connected_); });
        if (ending_) return;
        if (woken) continue;  // connected: the connect limit is over
        expired_ = next;
        lock.unlock();
        source_.request_stop();
        return;
    }
}

}  // namespace orvo::cli
