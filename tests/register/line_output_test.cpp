// Standard output never holds up an exchange: lines past the queue's bound
// are dropped and counted, at the bound's exact edge.
#include "records/line_output.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

namespace {

using orvo::standin::line_output;
using namespace std::chrono_literals;

// A reader that takes the first write and then nothing until released.
class held_reader {
public:
    void write(std::string_view lines) {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
        written_ += lines;
    }
    void wait_until_entered() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::string written() {
        std::lock_guard lock(mutex_);
        return written_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
    std::string written_;
};

TEST(line_output_test, drops_the_lines_past_its_bound_and_says_how_many) {
    held_reader reader;
    line_output out([&](std::string_view lines) { reader.write(lines); }, 100);
    out.write("first\n");
    reader.wait_until_entered();  // the writer holds it: the queue is empty
    const std::string fill = std::string(98, 'a') + "\n";
    out.write(fill);
    out.write("\n");  // exactly 100 bytes queued
    out.write("\n");  // one byte past the bound
    out.write("receipt\nlines\n");
    EXPECT_FALSE(out.finish(std::chrono::steady_clock::now() + 50ms));
    reader.release();
    ASSERT_TRUE(out.finish(std::chrono::steady_clock::now() + 10s));
    out.write("later\n");
    ASSERT_TRUE(out.finish(std::chrono::steady_clock::now() + 10s));
    EXPECT_EQ(reader.written(),
              "first\n" + fill + "\n" + "Dropped 3 lines: standard output was not read\nlater\n");
}

TEST(line_output_test, a_single_dropped_line_is_one_line) {
    held_reader reader;
    line_output out([&](std::string_view lines) { reader.write(lines); }, 10);
    out.write("first\n");
    reader.wait_until_entered();
    out.write(std::string(10, 'b') + "\n");  // longer than the whole bound
    reader.release();
    out.write("c\n");
    ASSERT_TRUE(out.finish(std::chrono::steady_clock::now() + 10s));
    EXPECT_EQ(reader.written(), "first\nDropped 1 line: standard output was not read\nc\n");
}

// The last line goes in whatever the bound, so that the count of lines
// dropped before it is never lost.
TEST(line_output_test, the_last_line_tells_of_lines_dropped_before_it) {
    held_reader reader;
    line_output out([&](std::string_view lines) { reader.write(lines); }, 10);
    out.write("first\n");
    reader.wait_until_entered();
    out.write("123456789\n");  // the queue is full
    out.write("x\n");
    out.write_last("Stopped\n");
    reader.release();
    ASSERT_TRUE(out.finish(std::chrono::steady_clock::now() + 10s));
    EXPECT_EQ(reader.written(),
              "first\n123456789\nDropped 1 line: standard output was not read\nStopped\n");
}

}  // namespace
