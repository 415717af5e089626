/*
 * Passes lines from callers to one writer thread through a bounded queue. Both sides hold the
 * shared state, whose mutex guards the queue, its counters and the flags; its one condition
 * variable wakes the writer for new lines or the end, and finish when the writer is idle. The
 * thread starts with the first line queued, so write_first can go round it until then.
 */
#include "records/line_output.h"

#include <algorithm>

namespace orvo::standin {

// What the writer's thread and the stand-in share; the thread keeps it
// alive while it is blocked in write.
struct line_output::shared {
    std::function<void(std::string_view)> write;
    std::size_t limit;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> queue;
    std::size_t queued = 0;     // bytes in queue
    std::uint64_t dropped = 0;  // lines since the last that went in
    bool writing = false;       // a line is in write
    bool ending = false;
};

line_output::line_output(std::function<void(std::string_view)> write, std::size_t limit)
    : state_(std::make_shared<shared>()) {
    state_->write = std::move(write);
    state_->limit = limit;
}

line_output::~line_output() {
    bool blocked = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->ending = true;
        state_->queue.clear();
        blocked = state_->writing;
    }
    // One condition variable serves both the writer and finish, so all are woken: a single wake-up
    // could reach the wrong one.
    state_->changed.notify_all();
    if (!writer_.joinable()) return;
    // Joining a blocked writer could wait forever. Detached, it still uses write, which must
    // therefore stay callable; once write returns, it finds the queue empty and ending set, and
    // leaves.
    if (blocked)
        writer_.detach();
    else
        writer_.join();
}

void line_output::write_first(std::string lines) {
    std::unique_lock lock(state_->mutex);
    if (!writer_.joinable()) {
        lock.unlock();
        state_->write(lines);
        return;
    }
    queue(std::move(lines));
    lock.unlock();
    state_->changed.notify_all();
}

void line_output::write(std::string lines) {
    {
        std::lock_guard lock(state_->mutex);
        // Taken or dropped as a whole: with 65,000 bytes queued of 65,536, 500 more go in but 600
        // do not, and three lines in one string count as three dropped.
        if (state_->queued + lines.size() > state_->limit) {
            state_->dropped +=
                static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n'));
            return;
        }
        queue(std::move(lines));
    }
    state_->changed.notify_all();
}

void line_output::write_last(std::string lines) {
    {
        std::lock_guard lock(state_->mutex);
        queue(std::move(lines));
    }
    state_->changed.notify_all();
}

void line_output::queue(std::string lines) {
    if (!writer_.joinable()) writer_ = std::thread(run, state_);
    // The note stands where the gap is, ahead of the lines that follow it. It is not held against
    // the limit, so queued may pass it.
    if (state_->dropped > 0) {
        std::string note = "Dropped " + std::to_string(state_->dropped) +
                           (state_->dropped == 1 ? " line" : " lines") +
                           ": standard output was not read\n";
        state_->queued += note.size();
        state_->queue.push_back(std::move(note));
        state_->dropped = 0;
    }
    state_->queued += lines.size();
    state_->queue.push_back(std::move(lines));
}

bool line_output::finish(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(state_->mutex);
    // True at once when nothing was queued; the line being written counts as not yet out.
    return state_->changed.wait_until(lock, deadline,
                                      [&] { return state_->queue.empty() && !state_->writing; });
}

void line_output::run(const std::shared_ptr<shared>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return !state->queue.empty() || state->ending; });
        if (state->queue.empty()) return;
        std::string lines = std::move(state->queue.front());
        state->queue.pop_front();
        state->queued -= lines.size();
        // Set under the same lock as the pop, so finish never sees an empty queue while a line is
        // still on its way.
        state->writing = true;
        lock.unlock();
        state->write(lines);
        lock.lock();
        state->writing = false;
        state->changed.notify_all();
    }
}

}  // namespace orvo::standin
