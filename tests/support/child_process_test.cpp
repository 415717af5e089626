// The child-process helper, with /bin/sh and the system's tools as children.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "child_process.h"

namespace {

using namespace std::chrono_literals;
using orvo::test::child_end;
using orvo::test::child_options;
using orvo::test::child_process;

child_end run_shell(const std::string& script, std::chrono::milliseconds limit = 10s,
                    child_options options = {}) {
    return child_process("/bin/sh", {"-c", script}, {}, options).finish(limit);
}

struct status_case {
    const char* script;
    int status;
};

// Each case straight and through the launcher, which must end as its child did.
class exit_status_test : public testing::TestWithParam<std::tuple<status_case, bool>> {};

// A signal reads as a shell shows it, so a test compares one number.
TEST_P(exit_status_test, as_a_shell_reports_it) {
    const auto& [c, own_peak] = GetParam();
    const child_end end = run_shell(c.script, 10s, {own_peak});
    EXPECT_EQ(end.status, c.status);
    EXPECT_FALSE(end.killed);
}

INSTANTIATE_TEST_SUITE_P(
    child_process, exit_status_test,
    testing::Combine(testing::Values(status_case{"exit 0", 0}, status_case{"exit 3", 3},
                                     status_case{"exit 255", 255}, status_case{"kill -INT $$", 130},
                                     status_case{"kill -TERM $$", 143},
                                     status_case{"kill -PIPE $$", 141}),
                     testing::Bool()));

// What must hold the same whether the program is started straight or
// through the launcher.
class either_start_test : public testing::TestWithParam<bool> {
protected:
    child_options options() const { return {GetParam()}; }
};

INSTANTIATE_TEST_SUITE_P(child_process, either_start_test, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row) {
                             return row.param ? "through_the_launcher" : "straight";
                         });

// Both pipes filled far past what they hold: a reader that took one at a
// time would leave the child stalled on the other.
TEST(child_process, reads_both_outputs_whole_as_they_come) {
    const child_end end = run_shell(
        "head -c 1048576 /dev/zero | tr '\\0' o & head -c 1048577 /dev/zero | tr '\\0' "
        "e >&2; wait");
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.out, std::string(1048576, 'o'));
    EXPECT_EQ(end.err, std::string(1048577, 'e'));
}

TEST_P(either_start_test, environment_is_exactly_the_one_given) {
    const child_end end =
        child_process("/usr/bin/env", {}, {"ORVO_KEY=k 1", "EMPTY=", "LANG=C.UTF-8"}, options())
            .finish();
    EXPECT_EQ(end.out, "ORVO_KEY=k 1\nEMPTY=\nLANG=C.UTF-8\n");
}

TEST_P(either_start_test, arguments_reach_the_child_unsplit) {
    const child_end end =
        child_process("/bin/sh", {"-c", "printf '[%s]' \"$@\"", "zero", "a b", "", "--key=*"}, {},
                      options())
            .finish();
    EXPECT_EQ(end.out, "[a b][][--key=*]");
}

// The stand-in writes its port first and serves on: the line is there while
// the child runs.
TEST_P(either_start_test, first_line_while_the_child_runs) {
    child_process child("/bin/sh", {"-c", "printf 'Listening on x:5\\nmore'; exec sleep 30"}, {},
                        options());
    EXPECT_EQ(child.first_line(), "Listening on x:5");
    child.send_signal(SIGTERM);
    EXPECT_EQ(child.finish().status, 143);
}

TEST(child_process, no_first_line_names_the_childs_complaint) {
    child_process child("/bin/sh", {"-c", "printf 'half'; echo 'cannot listen' >&2"});
    try {
        child.first_line();
        FAIL() << "a line without its end passed for the first line";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot listen"), std::string::npos) << e.what();
    }
}

TEST(child_process, waits_end_when_the_output_closes_without_the_text) {
    child_process child("/bin/sh", {"-c", "echo other; echo other >&2"});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(child.wait_for_output("text", 60s));
    EXPECT_FALSE(child.wait_for_error_text("text", 60s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_TRUE(child.wait_for_output("other"));
    EXPECT_EQ(child.finish().out, "other\n");
}

// Ctrl-C as the soak sends it to orvo: caught by the child, wherever it runs.
TEST_P(either_start_test, signal_reaches_the_child) {
    child_process child("/bin/sh",
                        {"-c",
                         "trap 'echo caught; exit 7' INT; echo to-err >&2; echo to-out; "
                         "while :; do sleep 0.01; done"},
                        {}, options());
    EXPECT_TRUE(child.wait_for_error_text("to-err"));
    EXPECT_TRUE(child.wait_for_output("to-out"));
    EXPECT_FALSE(child.wait_for_output("to-err", 50ms));
    EXPECT_FALSE(child.wait_for_end(50ms));
    child.send_signal(SIGINT);
    EXPECT_TRUE(child.wait_for_end(10s));
    const child_end end = child.finish();
    EXPECT_EQ(end.status, 7);
    EXPECT_EQ(end.out, "to-out\ncaught\n");
}

TEST_P(either_start_test, input_reaches_the_child_and_finish_ends_it) {
    child_process child("/bin/cat", {}, {}, options());
    child.write_input("first ");
    EXPECT_TRUE(child.wait_for_output("first "));
    child.write_input("second");
    const child_end end = child.finish();
    EXPECT_EQ(end.out, "first second");
    EXPECT_EQ(end.status, 0);
}

// A child that holds on past its time is killed, through the launcher too
// (a program left running would hold the outputs open for ever); one
// within its time is not.
TEST_P(either_start_test, killed_once_its_time_is_up) {
    const child_end late = run_shell("trap '' INT TERM; exec sleep 30", 200ms, options());
    EXPECT_TRUE(late.killed);
    EXPECT_EQ(late.status, 128 + SIGKILL);
    const child_end early = run_shell("exit 0", 10s, options());
    EXPECT_FALSE(early.killed);
}

// The outputs closed is not the end: a child that closes them and lives on
// is still killed when its time is up.
TEST_P(either_start_test, killed_when_it_closes_its_outputs_and_lives_on) {
    const child_end end = run_shell("exec >&- 2>&-; exec sleep 30", 200ms, options());
    EXPECT_TRUE(end.killed);
    EXPECT_EQ(end.status, 128 + SIGKILL);
}

TEST_P(either_start_test, a_program_that_cannot_start_throws) {
    EXPECT_THROW(child_process("/nonexistent/program", {}, {}, options()), std::system_error);
}

TEST_P(either_start_test, signal_after_the_end_goes_nowhere) {
    child_process child("/bin/sh", {"-c", "exit 4"}, {}, options());
    EXPECT_EQ(child.finish().status, 4);
    child.send_signal(SIGKILL);
}

// This process made large: 64 MiB held and touched.
class large_parent_test : public testing::Test {
protected:
    static constexpr long kHeldKib = 64 * 1024;
    std::string held_ = std::string(kHeldKib * 1024, 'x');
};

// Linux carries a parent's peak across the exec of a program spawned or
// forked from it: only the launcher gives a small program its own.
TEST_F(large_parent_test, a_child_started_straight_reports_at_least_this_peak) {
    EXPECT_GE(run_shell("exit 0").usage.ru_maxrss, kHeldKib);
}

TEST_F(large_parent_test, through_the_launcher_the_peak_is_the_childs_own) {
    EXPECT_LT(run_shell("exit 0", 10s, {true}).usage.ru_maxrss, 16 * 1024);
    // 8 MiB held in a shell variable: the child's, far below this process's.
    const child_end end =
        run_shell("x=$(head -c 8388608 /dev/zero | tr '\\0' a); test ${#x} = 8388608", 10s, {true});
    EXPECT_EQ(end.status, 0);
    EXPECT_GE(end.usage.ru_maxrss, 8 * 1024);
    EXPECT_LT(end.usage.ru_maxrss, kHeldKib);
}

}  // namespace
