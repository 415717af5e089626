// drip's schedule: its first byte at once, then exactly its rate a second,
// for every rate, each byte due at its nanosecond.
#include "session/pace.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

using orvo::standin::due_bytes;
using orvo::standin::next_due;
using namespace std::chrono_literals;

TEST(pace_test, sends_the_rate_each_second_for_every_rate) {
    for (std::uint64_t rate = 1; rate <= 1000; ++rate) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(due_bytes(rate, 0ns), 1u);
        EXPECT_EQ(due_bytes(rate, 1s - 1ns), rate);
        EXPECT_EQ(due_bytes(rate, 1s), rate + 1);
        EXPECT_EQ(due_bytes(rate, 10s), 10 * rate + 1);
    }
    const std::uint64_t fastest = 1u << 30;
    EXPECT_EQ(due_bytes(fastest, 3600s), 3600 * fastest + 1);  // no overflow
}

TEST(pace_test, each_byte_is_due_at_its_nanosecond) {
    for (const std::uint64_t rate : {1u, 7u, 10u, 15u, 19u, 99u, 100u, 1000u, 1u << 30}) {
        for (const std::uint64_t sent : {1u, 2u, 14u, 15u, 16u, 99u, 1000u, 67108863u}) {
            SCOPED_TRACE(std::to_string(rate) + " " + std::to_string(sent));
            // The first nanosecond at which more than sent are due.
            const auto at = next_due(rate, sent);
            EXPECT_GT(due_bytes(rate, at), sent);
            EXPECT_LE(due_bytes(rate, at - 1ns), sent);
        }
    }
    EXPECT_EQ(next_due(15, 15), 1s);
    EXPECT_EQ(next_due(15, 1), 66666667ns);
}

}  // namespace
