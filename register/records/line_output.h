// The stand-in's standard output, written on a thread of its own so that a
// reader who is slow or gone (a script that read the first line for the port
// and no more) never holds up an exchange: when the queue is full, lines are
// dropped, and the next line that fits is preceded by one that says how
// many were.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace orvo::standin {

// Bytes of lines waiting beside the one being written.
inline constexpr std::size_t kOutputQueueLimit = 64 * 1024;

class line_output {
public:
    // write takes whole lines, in order, and may block.
    explicit line_output(std::function<void(std::string_view)> write,
                         std::size_t limit = kOutputQueueLimit);
    // Drops what is still queued; a writer still blocked is left to the
    // process's end, which must then come without stdio's flush (std::_Exit).
    ~line_output();
    line_output(const line_output&) = delete;
    line_output& operator=(const line_output&) = delete;

    // The first line, written at once on the caller's thread: nothing can
    // wait on it yet, and a script waiting for it gets it without a hand-over
    // to the writer's thread. Queued as write_last when lines went before.
    void write_first(std::string lines);
    // One or more lines, each ending with "\n".
    void write(std::string lines);
    // Queued whatever the bound, after the count of lines dropped, if any.
    void write_last(std::string lines);
    // Waits until every line queued went out, at most until deadline; false
    // when the writer is still blocked then.
    bool finish(std::chrono::steady_clock::time_point deadline);

private:
    struct shared;
    static void run(const std::shared_ptr<shared>& state);
    void queue(std::string lines);  // with its lock held

    std::shared_ptr<shared> state_;
    std::thread writer_;  // started with the first line queued
};

}  // namespace orvo::standin
