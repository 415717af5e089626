// The memory figures' minutes and the threshold of memory that keeps
// growing, each at its boundary.
#include <gtest/gtest.h>

#include "memory_sampler.h"

namespace {

using namespace orvo::soak;
using namespace std::chrono_literals;

memory_figure figure_of(memory_sampler& memory, std::chrono::seconds length) {
    const auto figures = memory.figures(length);
    EXPECT_EQ(figures.size(), 1u);
    return figures.empty() ? memory_figure{} : figures.front();
}

struct window_case {
    std::chrono::seconds length;
    std::chrono::milliseconds at;
    long first, last;
};

class minute_test : public testing::TestWithParam<window_case> {};

// One peak of 100 KiB at a moment of the run, over 1 KiB throughout.
TEST_P(minute_test, a_peak_counts_in_its_minute) {
    const window_case& c = GetParam();
    memory_sampler memory;
    for (auto s = 0s; s < c.length + 5s; s += 1s) memory.note("orvo", 1, memory.start() + s);
    memory.note("orvo", 100, memory.start() + c.at);
    const memory_figure f = figure_of(memory, c.length);
    EXPECT_EQ(f.first_kib, c.first);
    EXPECT_EQ(f.last_kib, c.last);
    EXPECT_FALSE(f.long_lived);
}

INSTANTIATE_TEST_SUITE_P(
    memory_sampler, minute_test,
    testing::Values(window_case{120s, 0ms, 100, 1}, window_case{120s, 59999ms, 100, 1},
                    window_case{120s, 60000ms, 1, 100}, window_case{120s, 119999ms, 1, 100},
                    // What ends after the run's time counts in its last minute.
                    window_case{120s, 123000ms, 1, 100},
                    // Between the minutes of a longer run: in neither.
                    window_case{121s, 60000ms, 1, 1}, window_case{121s, 60999ms, 1, 1},
                    window_case{121s, 61000ms, 1, 100},
                    // A run shorter than two minutes: its halves.
                    window_case{30s, 14999ms, 100, 1}, window_case{30s, 15000ms, 1, 100}));

TEST(memory_sampler, sampled_programs_are_long_lived) {
    memory_sampler memory;
    memory.watch("soak", ::getpid());
    std::stop_source stop;
    stop.request_stop();
    memory.run(stop.get_token());  // samples once
    const memory_figure f = figure_of(memory, 120s);
    EXPECT_TRUE(f.long_lived);
    EXPECT_GT(f.first_kib, 0);
}

struct growth_case {
    long first, last;
    bool long_lived;
    std::uint64_t sales;
    bool growing;
};

class growth_test : public testing::TestWithParam<growth_case> {};

TEST_P(growth_test, at_its_threshold) {
    const growth_case& c = GetParam();
    EXPECT_EQ(keeps_growing({"p", c.first, c.last, c.long_lived}, c.sales), c.growing);
}

// 1.5 times the first minute's peak plus 8 MiB, plus 1 KiB a sale for a
// long-lived process.
INSTANTIATE_TEST_SUITE_P(memory_sampler, growth_test,
                         testing::Values(growth_case{10240, 23552, false, 0, false},
                                         growth_case{10240, 23553, false, 0, true},
                                         growth_case{10240, 23553, false, 5000, true},
                                         growth_case{10240, 28552, true, 5000, false},
                                         growth_case{10240, 28553, true, 5000, true},
                                         growth_case{0, 8192, true, 0, false},
                                         growth_case{0, 8193, true, 0, true},
                                         growth_case{10240, 5000, true, 0, false}));

}  // namespace
