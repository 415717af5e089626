// The soak's command line: its bounds on both sides, and what it refuses.
#include <gtest/gtest.h>

#include "fault_menu.h"
#include "soak_options.h"

namespace {

using namespace orvo::soak;

// The list holds the arguments alone, with no program name before them, so an empty one leaves
// every option at its default.
TEST(soak_options, defaults) {
    const soak_options o = read_options({});
    EXPECT_EQ(o.length, std::chrono::seconds(120));
    EXPECT_FALSE(o.seed);
    // The expected list comes from the menu itself, so a kind added there is expected here without
    // an edit.
    EXPECT_EQ(o.faults, all_fault_kinds());
    EXPECT_EQ(o.library_clients, 3);
    EXPECT_EQ(o.command_clients, 2);
    EXPECT_EQ(o.window_clients, 1);
}

// Each limit is given its exact value here and the next value beyond it in the refused cases, such
// as 16 and 17 clients or 86400 and 86401 seconds. A limit that moves has to move in both places.
TEST(soak_options, accepted_at_the_bounds) {
    EXPECT_EQ(read_options({"--seconds", "1"}).length.count(), 1);
    EXPECT_EQ(read_options({"--seconds", "86400"}).length.count(), 86400);
    EXPECT_EQ(read_options({"--seed", "0"}).seed, 0u);
    // The largest 64-bit value, 2^64 - 1. One more is refused below, so the reader must notice
    // overflow instead of wrapping to 0.
    EXPECT_EQ(read_options({"--seed", "18446744073709551615"}).seed, UINT64_MAX);
    EXPECT_EQ(read_options({"--library", "0"}).library_clients, 0);
    EXPECT_EQ(read_options({"--library", "16"}).library_clients, 16);
    EXPECT_EQ(read_options({"--command", "0"}).command_clients, 0);
    EXPECT_EQ(read_options({"--command", "16"}).command_clients, 16);
    EXPECT_EQ(read_options({"--window", "0"}).window_clients, 0);
    EXPECT_EQ(read_options({"--window", "1"}).window_clients, 1);
    // Vectors compare in order, so the kinds must come back as they were given.
    EXPECT_EQ(read_options({"--faults", "reset,delay"}).faults,
              (std::vector<std::string>{"reset", "delay"}));
    // Running without faults has to be asked for by this word: an empty list is refused below.
    EXPECT_TRUE(read_options({"--faults", "none"}).faults.empty());
    EXPECT_TRUE(read_options({"--help"}).help);
}

// The parameter is a whole command line, not an option and its value, so that a lone "--seconds"
// can be a case too.
class refused_test : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(refused_test, is_a_usage_error) { EXPECT_THROW(read_options(GetParam()), usage_error); }

INSTANTIATE_TEST_SUITE_P(
    soak_options, refused_test,
    testing::Values(
        std::vector<std::string>{"--seconds", "0"}, std::vector<std::string>{"--seconds", "86401"},
        std::vector<std::string>{"--seconds", ""}, std::vector<std::string>{"--seconds", "12s"},
        std::vector<std::string>{"--seconds", "-1"}, std::vector<std::string>{"--seconds"},
        std::vector<std::string>{"--seed", "18446744073709551616"},
        std::vector<std::string>{"--library", "17"}, std::vector<std::string>{"--command", "17"},
        std::vector<std::string>{"--window", "2"},
        std::vector<std::string>{"--faults", "reset,bogus"},
        std::vector<std::string>{"--faults", "reset,"}, std::vector<std::string>{"--faults", ""},
        std::vector<std::string>{"--faults", "charset"}, std::vector<std::string>{"--bogus", "1"},
        std::vector<std::string>{"120"}));

}  // namespace
