// A register that breaks the protocol on purpose, or goes silent, closes or
// resets at the worst moment: every case ends in a clear error, and where a
// bound is hit, the error names it.
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "expect_failure.h"
#include "fake_register.h"
#include "http/answer_reader.h"
#include "operations/exchange.h"
#include "wine.h"

namespace {

using namespace std::chrono_literals;
using orvo::detail::kMaxBodyBytes;
using orvo::test::action;
using orvo::test::failure;

// Longer than the 50 ms pauses before the resets in the table, so those cases reach the reset
// before this wait runs out.
constexpr auto kShortWait = 200ms;
const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
// 64 << 10 is 65536 bytes, 10000 in hex. The endless chunked case writes that size in front of
// this block, so the two must change together.
const std::string kBlock(64 << 10, 'x');
// Enough to pass every limit; the fake register stops sending once the client leaves.
constexpr std::uint64_t kPastTheBodyLimit = kMaxBodyBytes + (4u << 20);
constexpr std::uint64_t kPastTheHeadLimits = 4u << 20;

// An orderly close gives this same error wherever it falls: before the status line, inside a
// counted body or between chunks.
const failure kClosed = failure::of<orvo::connection_closed>("Connection Closed Gracefully.");
// The message is compared whole, so the line break between the number and the text is part of what
// is expected.
const failure kReset =
    failure::of<orvo::socket_error>("Socket Error # 10054\r\nConnection reset by peer.");
const failure kTimedOut =
    failure::of<orvo::socket_error>("Socket Error # 10060\r\nConnection timed out.");
// Covers sizes that are not hex and sizes that need more than 64 bits. A size that can be read but
// passes the body limit gives kTooLarge instead.
const failure kBadChunkSize = failure::of<orvo::protocol_error>("Invalid chunk size");
const failure kTooLarge = failure::of<orvo::protocol_error>("Response too large");
// Endless header lines and endless 100 Continue answers both end here, because the status lines of
// interim answers count against the same limit.
const failure kTooManyLines = failure::of<orvo::protocol_error>("Too many header lines");
const failure kLineTooLong = failure::of<orvo::protocol_error>("Max line length exceeded.");

// Works on its own copy of the steps and puts the reading of the request in front. Scripts built
// without it act before they have read anything.
std::vector<action> answering(std::vector<action> then) {
    then.insert(then.begin(), action::read_request());
    return then;
}

// Sends 16 bytes of data and a proper last chunk whatever size_line says, so "10" (hex for 16)
// would make a whole answer and only the size can be at fault. "10000000000000010" is 2^64 + 16:
// cut down to 64 bits it would be 16 again and pass, which is why that row expects an error.
std::string chunk_of(const std::string& size_line) {
    return kChunkedHead + size_line + "\r\n" + kBlock.substr(0, 16) + "\r\n0\r\n\r\n";
}

// One row: the steps the fake register plays and the one error the client must end in.
struct hostile_case {
    // Becomes part of the GoogleTest test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<action> script;
    failure expected;
    // Wine's sockets report a reset that follows data as an orderly close.
    bool reset_lost_under_wine = false;
};

// Gives the last field of a row a readable name where a bare true would say nothing.
constexpr bool kResetLostUnderWine = true;

// GoogleTest finds this through the namespace of hostile_case and prints the name. Without it, a
// failure would show the row as raw bytes.
void PrintTo(const hostile_case& c, std::ostream* os) { *os << c.name; }

// clang-format off
const hostile_case kCases[] = {
    // Closed before a whole status line.
    {"close_without_reading", {action::close()}, kClosed},
    {"close_after_the_request", answering({action::close()}), kClosed},
    {"close_in_the_status_line", answering({action::send("HTTP/1.1 200 O"), action::close()}),
     kClosed},
    // Silent past the idle wait.
    {"silent_after_the_request", answering({action::hold()}), kTimedOut},
    {"silent_without_reading_the_request", {action::hold()}, kTimedOut},
    {"silent_in_the_head",
     answering({action::send("HTTP/1.1 200 OK\r\nContent-Len"), action::hold()}), kTimedOut},
    {"silent_in_the_body",
     answering({action::send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"), action::hold()}),
     kTimedOut},
    {"silent_between_chunks", answering({action::send(kChunkedHead + "3\r\nabc\r\n"), action::hold()}),
     kTimedOut},
    // Reset or closed in the middle of the body.
    {"reset_in_the_body",
     answering({action::send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"),
                action::pause(50ms), action::reset()}),
     kReset, kResetLostUnderWine},
    {"reset_in_a_chunk",
     answering({action::send(kChunkedHead + "10\r\nabc"), action::pause(50ms), action::reset()}),
     kReset, kResetLostUnderWine},
    {"close_in_a_counted_body",
     answering({action::send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"), action::close()}),
     kClosed},
    {"close_far_before_a_huge_content_length",
     answering({action::send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\npart"),
                action::close()}),
     kClosed},
    {"close_in_a_chunk", answering({action::send(kChunkedHead + "10\r\nabc"), action::close()}),
     kClosed},
    {"close_before_the_chunk_line_end",
     answering({action::send(kChunkedHead + "3\r\nabc"), action::close()}), kClosed},
    {"close_before_the_last_chunk",
     answering({action::send(kChunkedHead + "3\r\nabc\r\n"), action::close()}), kClosed},
    // Chunk sizes that are no size.
    {"chunk_size_not_hex", answering({action::send(chunk_of("1g")), action::close()}),
     kBadChunkSize},
    {"chunk_size_negative", answering({action::send(chunk_of("-10")), action::close()}),
     kBadChunkSize},
    {"chunk_size_empty", answering({action::send(chunk_of("")), action::close()}), kBadChunkSize},
    {"chunk_size_over64_bits",
     answering({action::send(chunk_of("10000000000000010")), action::close()}), kBadChunkSize},
    {"chunk_size_at64_bits", answering({action::send(chunk_of("FFFFFFFFFFFFFFFF")), action::close()}),
     kTooLarge},
    {"chunk_size_over_the_body_limit", answering({action::send(chunk_of("4000001")), action::close()}),
     kTooLarge},
    // Without end.
    {"endless_status_line", answering({action::flood("HTTP/1.1 200 ", kPastTheHeadLimits)}),
     kLineTooLong},
    {"endless_header_line",
     answering({action::send("HTTP/1.1 200 OK\r\nX: "), action::flood(std::string(1024, 'a'), 1u << 20)}),
     kLineTooLong},
    {"endless_header_block",
     answering({action::send("HTTP/1.1 200 OK\r\n"),
                action::flood("X-Filler: 1\r\n", kPastTheHeadLimits)}),
     kTooManyLines},
    {"storm_of100_continue",
     answering({action::flood("HTTP/1.1 100 Continue\r\n\r\n", kPastTheHeadLimits)}),
     kTooManyLines},
    {"endless_body_to_close",
     answering({action::send("HTTP/1.1 200 OK\r\n\r\n"), action::flood(kBlock, kPastTheBodyLimit)}),
     kTooLarge},
    {"endless_body_with_content_length",
     answering({action::send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n"),
                action::flood(kBlock, kPastTheBodyLimit)}),
     kTooLarge},
    {"endless_chunked_body",
     answering({action::send(kChunkedHead),
                action::flood("10000\r\n" + kBlock + "\r\n", kPastTheBodyLimit)}),
     kTooLarge},
};
// clang-format on

class register_test : public testing::Test {
protected:
    // Runs one whole exchange against the fake register, on the port the fake reports, with the
    // short wait in place of the default. The tests drop the returned text, as they expect an
    // error before there is one.
    std::u16string exchange() const {
        orvo::detail::exchange_options options;
        options.idle_timeout = kShortWait;
        return orvo::detail::exchange(u"http://127.0.0.1:" + fake.port_text() + u"/apicheck",
                                      {u"key="}, options);
    }

    // GoogleTest builds a new fixture for each test, so no script or connection carries over from
    // one case to the next.
    orvo::test::fake_register fake;
};

// Takes the parameter from WithParamInterface because register_test already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class hostile_register_test : public register_test,
                              public testing::WithParamInterface<hostile_case> {};

// Runs once for each row of kCases.
TEST_P(hostile_register_test, ends_in_a_clear_error) {
    // Must come before the script is handed over, so that a skipped case starts nothing. Rows
    // without the flag run under Wine too.
    if (GetParam().reset_lost_under_wine && orvo::test::under_wine())
        GTEST_SKIP() << "Wine loses a reset after data";
    // The steps have to be in place before exchange() connects.
    fake.script(GetParam().script);
    orvo::test::expect_failure([this] { exchange(); }, GetParam().expected);
}

// The lambda names the cases after their rows instead of by index, so one case can be picked with
// a test filter.
INSTANTIATE_TEST_SUITE_P(cases, hostile_register_test, testing::ValuesIn(kCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The table shows that silence ends in a timeout; this shows that the wait passed in the options
// decides when.
TEST_F(register_test, silence_ends_after_the_given_wait_not_the_default) {
    fake.script(answering({action::hold()}));
    // A steady clock, so a change of the system time during the wait cannot bend the measurement.
    const auto start = std::chrono::steady_clock::now();
    orvo::test::expect_failure([this] { exchange(); }, kTimedOut);
    // If the option were ignored, the wait would last about kIdleTimeout and fail here. A quarter
    // of it leaves room above the 200 ms for a slow machine, so the default must stay well over
    // 800 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, orvo::detail::kIdleTimeout / 4);
}

}  // namespace
