/*
 * Feeds raw answers from memory to read_answer and checks the status, headers and body that come
 * out, or the exact error. Small answers are replayed whole, byte by byte and split at each
 * position, since the result must not depend on how the bytes arrive. Limits on line length,
 * header lines and body size are tried at the limit and just past it; generated_source makes the
 * large bodies on the fly. The last tests pass an observer and compare its calls with the pieces
 * the source handed out.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "expect_failure.h"
#include "http/answer_reader.h"
#include "http/byte_source.h"

namespace {

using orvo::detail::answer;
using orvo::detail::kMaxBodyBytes;
using orvo::detail::kMaxHeaderLines;
using orvo::detail::kMaxLineBytes;
using orvo::detail::memory_source;
using orvo::detail::read_answer;

// Reads raw whole, one byte per read, and split in two at every position:
// buffering faults show only for some splits.
void for_each_feeding(const std::string& raw, const std::function<void(answer)>& check) {
    {
        // The plain case first: if this one fails too, the fault is not in the buffering.
        SCOPED_TRACE("whole");
        memory_source source(raw);
        check(read_answer(source));
    }
    {
        SCOPED_TRACE("byte by byte");
        // The second argument caps how much one read returns, so here line ends, chunk sizes and
        // data all arrive in single bytes.
        memory_source source(raw, 1);
        check(read_answer(source));
    }
    // Starts at 1 and stops before the end, so neither piece is empty. An answer of n bytes is
    // read n + 1 times in all, which is why this is kept to short answers.
    for (std::size_t split = 1; split < raw.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        memory_source source(std::vector<std::string>{raw.substr(0, split), raw.substr(split)});
        check(read_answer(source));
    }
}

// One raw answer and what must be read from it. The name is only used in a trace, so unlike the
// name of a test parameter it may hold spaces.
struct framing_case {
    const char* name;
    // A std::string and not a C string, because one row has a zero byte in its body.
    std::string raw;
    // -1 stands for a code that cannot be read as an int. A negative code that can be read is
    // kept, so -200 stays -200.
    int status;
    std::string status_line;
    std::string body;
};

// The code is the text between the first and second space: two spaces in a row make it empty, and
// "2147483648" is one past the largest int, so both give -1. The smallest int is written as
// -2147483647 - 1 because 2147483648 itself does not fit an int. In the row with extensions, "a"
// and "B" are 10 and 11 bytes, so the body has 21; the trailer and the text after it stay out.
const framing_case kFramingCases[] = {
    {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "HTTP/1.1 200 OK",
     "hello"},
    {"content length stops at its end", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA",
     200, "HTTP/1.1 200 OK", "hello"},
    {"content length zero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200, "HTTP/1.1 200 OK",
     ""},
    {"read to close", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nto the end\r\n", 200,
     "HTTP/1.0 200 OK", "to the end\r\n"},
    {"read to close, empty", "HTTP/1.0 200 OK\r\n\r\n", 200, "HTTP/1.0 200 OK", ""},
    {"chunked",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
     "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
     200, "HTTP/1.1 200 OK", "hello world"},
    {"chunked, names and hex in any case, extensions and trailers",
     "HTTP/1.1 200 OK\r\ntransfer-ENCODING: chunked\r\n\r\n"
     "a;name=value\r\n0123456789\r\nB\r\nabcdefghijk\r\n0\r\nX-Trailer: 1\r\n\r\nEXTRA",
     200, "HTTP/1.1 200 OK", "0123456789abcdefghijk"},
    {"chunked wins over content length",
     "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
     "5\r\nhello\r\n0\r\n\r\n",
     200, "HTTP/1.1 200 OK", "hello"},
    {"body bytes kept as they are",
     "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n" + std::string("\xD0\xA2\r\n\0\xFF", 6), 200,
     "HTTP/1.1 200 OK", std::string("\xD0\xA2\r\n\0\xFF", 6)},
    {"lines ended by LF only", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", 200, "HTTP/1.1 200 OK",
     "ok"},
    {"no body for 204", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello", 204,
     "HTTP/1.1 204 No Content", ""},
    {"no body for 304", "HTTP/1.1 304 Not Modified\r\n\r\nhello", 304, "HTTP/1.1 304 Not Modified",
     ""},
    {"100 continue skipped",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 200,
     "HTTP/1.1 200 OK", "ok"},
    {"several 100 continue skipped",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\nX: y\r\n\r\n"
     "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
     404, "HTTP/1.1 404 Not Found", ""},
    {"other 1xx is the answer", "HTTP/1.1 101 Switching Protocols\r\nContent-Length: 0\r\n\r\n",
     101, "HTTP/1.1 101 Switching Protocols", ""},
    {"refusal has its body", "HTTP/1.1 400 Bad Request\r\nContent-Length: 2\r\n\r\n-7", 400,
     "HTTP/1.1 400 Bad Request", "-7"},
    {"status code up to a dot", "HTTP/1.1 200.5 OK\r\nContent-Length: 0\r\n\r\n", 200,
     "HTTP/1.1 200.5 OK", ""},
    {"status line without reason", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", 404, "HTTP/1.1 404",
     ""},
    {"status code with leading zeros", "HTTP/1.1 000000000000200 OK\r\nContent-Length: 0\r\n\r\n",
     200, "HTTP/1.1 000000000000200 OK", ""},
    {"status code with a plus", "HTTP/1.1 +200 OK\r\nContent-Length: 0\r\n\r\n", 200,
     "HTTP/1.1 +200 OK", ""},
    {"negative status code", "HTTP/1.1 -200 OK\r\nContent-Length: 0\r\n\r\n", -200,
     "HTTP/1.1 -200 OK", ""},
    {"largest status code", "HTTP/1.1 2147483647 X\r\nContent-Length: 0\r\n\r\n", 2147483647,
     "HTTP/1.1 2147483647 X", ""},
    {"status code past an int", "HTTP/1.1 2147483648 X\r\nContent-Length: 0\r\n\r\n", -1,
     "HTTP/1.1 2147483648 X", ""},
    {"smallest status code", "HTTP/1.1 -0002147483648 X\r\nContent-Length: 0\r\n\r\n",
     -2147483647 - 1, "HTTP/1.1 -0002147483648 X", ""},
    {"status code below an int", "HTTP/1.1 -2147483649 X\r\nContent-Length: 0\r\n\r\n", -1,
     "HTTP/1.1 -2147483649 X", ""},
    {"status code that is no integer", "HTTP/1.1 2OO OK\r\nContent-Length: 0\r\n\r\n", -1,
     "HTTP/1.1 2OO OK", ""},
    {"empty status code", "HTTP/1.1  200 OK\r\nContent-Length: 0\r\n\r\n", -1, "HTTP/1.1  200 OK",
     ""},
    {"status line without spaces", "garbage\r\nContent-Length: 0\r\n\r\n", -1, "garbage", ""},
    {"status line bytes kept, CR dropped",
     "HTTP/1.1 404 \xD0\x9D\xD0\xB5\r\nContent-Length: 0\r\n\r\n", 404,
     "HTTP/1.1 404 \xD0\x9D\xD0\xB5", ""},
};

// Runs all rows through each way of feeding, so the traces name both the row and the split that
// failed.
TEST(answer_reader_test, frames_the_body_however_the_bytes_arrive) {
    for (const auto& c : kFramingCases) {
        SCOPED_TRACE(c.name);
        for_each_feeding(c.raw, [&](const answer& a) {
            EXPECT_EQ(a.status, c.status);
            EXPECT_EQ(a.status_line, c.status_line);
            EXPECT_EQ(a.body(), c.body);
        });
    }
}

// Two headers differ only in the case of their names, and the first one wins for any spelling.
// Spaces around a value are cut off.
TEST(answer_reader_test, finds_headers_ignoring_letter_case) {
    for_each_feeding(
        "HTTP/1.1 200 OK\r\ncontent-type:   text/plain; charset=utf-8  \r\n"
        "Content-Type: application/json\r\nX-Empty:\r\nContent-Length: 0\r\n\r\n",
        [](const answer& a) {
            EXPECT_EQ(a.header_value("Content-Type"), "text/plain; charset=utf-8");
            EXPECT_EQ(a.header_value("CONTENT-TYPE"), "text/plain; charset=utf-8");
            // An empty header and a missing one both give an empty string, so a caller cannot tell
            // them apart by the value.
            EXPECT_EQ(a.header_value("X-Empty"), "");
            EXPECT_EQ(a.header_value("X-Missing"), "");
        });
}

TEST(answer_reader_test, closed_before_a_whole_status_line) {
    // The last text ends in CR without LF. A line ends at its LF, so this one is still unfinished
    // when the source closes.
    for (const char* raw : {"", "HTTP/1.1 200", "HTTP/1.1 200 OK\r"}) {
        SCOPED_TRACE(testing::PrintToString(raw));
        memory_source source(raw);
        EXPECT_THROW_MSG(read_answer(source), orvo::connection_closed,
                         "Connection Closed Gracefully.");
    }
}

// A 100 Continue is skipped and not returned, so the reader goes on to a second status line and
// finds the end instead.
TEST(answer_reader_test, closed_after_an_interim_answer) {
    memory_source source("HTTP/1.1 100 Continue\r\n\r\n");
    EXPECT_THROW_MSG(read_answer(source), orvo::connection_closed, "Connection Closed Gracefully.");
}

// A body that ends before its framing says it does is a broken answer,
// whichever the framing; one byte more than each of these is whole.
TEST(answer_reader_test, body_cut_short_fails) {
    // A refusal such as the 400 is held to its length like a 200. The huge Content-Length is no
    // error by itself: only 4 bytes arrive, so the close is reported and not the body limit. The
    // last row stops after the "0" of the final chunk, whose line has not ended yet.
    const char* const cut[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhell",
        "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n",
        "HTTP/1.1 400 Bad Request\r\nContent-Length: 3\r\n\r\n-7",
        "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\npart",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhell",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0",
    };
    for (const char* raw : cut) {
        SCOPED_TRACE(testing::PrintToString(raw));
        memory_source source(raw);
        EXPECT_THROW_MSG(read_answer(source), orvo::connection_closed,
                         "Connection Closed Gracefully.");
    }
}

// Makes a header line of content_bytes bytes, not counting its CR LF. "X-Long: " takes 8 of them,
// so 100 gives 92 letters. content_bytes must be at least 8, or the unsigned subtraction wraps to
// a huge length.
std::string head_with_line(std::size_t content_bytes) {
    return "HTTP/1.1 200 OK\r\nX-Long: " + std::string(content_bytes - 8, 'a') +
           "\r\nContent-Length: 2\r\n\r\nok";
}

TEST(answer_reader_test, line_of_exactly_the_limit_is_read) {
    // Tries the limit on a header line and on the status line. "HTTP/1.1 200 " is 13 bytes, so
    // kMaxLineBytes - 13 letters fill it exactly; the line end is not counted.
    for (const std::string& raw :
         {head_with_line(kMaxLineBytes),
          "HTTP/1.1 200 " + std::string(kMaxLineBytes - 13, 'a') + "\r\n\r\nok"}) {
        SCOPED_TRACE(raw.size());
        memory_source source(raw);
        EXPECT_EQ(read_answer(source).body(), "ok");
        // With 1000 bytes per read, the length has to be kept across reads and not only within one
        // buffer.
        memory_source dripped(raw, 1000);
        EXPECT_EQ(read_answer(dripped).body(), "ok");
    }
}

TEST(answer_reader_test, longer_line_fails) {
    // The first two are one byte too long: 13 + (kMaxLineBytes - 12) is the limit plus 1. The
    // third has no line end at all, so the reader must give up on the length alone and not wait
    // for an LF.
    for (const std::string& raw :
         {head_with_line(kMaxLineBytes + 1),
          "HTTP/1.1 200 " + std::string(kMaxLineBytes - 12, 'a') + "\r\n\r\n",
          std::string(4 * kMaxLineBytes, 'a')}) {
        // The size serves as the trace, since the text itself would flood the output.
        SCOPED_TRACE(raw.size());
        memory_source source(raw);
        EXPECT_THROW_MSG(read_answer(source), orvo::protocol_error, "Max line length exceeded.");
        memory_source dripped(raw, 1000);
        EXPECT_THROW_MSG(read_answer(dripped), orvo::protocol_error, "Max line length exceeded.");
    }
}

// Content-Length is one of the count lines, so 3 gives X-0, X-1 and Content-Length. Testing i + 1
// < count avoids the wrap that count - 1 would have at 0, though even then the one Content-Length
// line is written.
std::string head_with_header_lines(std::size_t count) {
    std::string raw = "HTTP/1.1 200 OK\r\n";
    for (std::size_t i = 0; i + 1 < count; ++i) raw += "X-" + std::to_string(i) + ": v\r\n";
    return raw + "Content-Length: 2\r\n\r\nok";
}

TEST(answer_reader_test, head_of_exactly_the_header_line_limit_is_read) {
    // The status line is not counted, only the header lines after it.
    memory_source source(head_with_header_lines(kMaxHeaderLines));
    const answer reply = read_answer(source);
    // None of the lines at the limit may be dropped without an error.
    EXPECT_EQ(reply.headers.size(), kMaxHeaderLines);
    EXPECT_EQ(reply.body(), "ok");
}

TEST(answer_reader_test, too_many_header_lines_fail) {
    memory_source source(head_with_header_lines(kMaxHeaderLines + 1));
    EXPECT_THROW_MSG(read_answer(source), orvo::protocol_error, "Too many header lines");
}

// Each skipped 100 Continue uses up one line of the limit, shared with the headers of the answer
// that follows.
TEST(answer_reader_test, interim_status_lines_count_against_the_limit) {
    std::string interim;
    for (std::size_t i = 0; i < 50; ++i) interim += "HTTP/1.1 100 Continue\r\n\r\n";
    {
        // 50 interim status lines and 50 header lines: exactly the limit.
        memory_source source(interim + head_with_header_lines(kMaxHeaderLines - 50));
        EXPECT_EQ(read_answer(source).body(), "ok");
    }
    // The same 50 interim answers with one header line more: 50 + (kMaxHeaderLines - 49) is the
    // limit plus 1.
    memory_source source(interim + head_with_header_lines(kMaxHeaderLines - 49));
    EXPECT_THROW_MSG(read_answer(source), orvo::protocol_error, "Too many header lines");
}

TEST(answer_reader_test, endless_interim_answers_fail) {
    std::string raw;
    // The <= makes one interim answer more than the limit. A good answer follows, so without the
    // count the read would succeed.
    for (std::size_t i = 0; i <= kMaxHeaderLines; ++i) raw += "HTTP/1.1 100 Continue\r\n\r\n";
    memory_source source(raw + "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    EXPECT_THROW_MSG(read_answer(source), orvo::protocol_error, "Too many header lines");
}

// A head, then count bytes of filler, then a tail, without holding the
// filler in memory.
class generated_source : public orvo::detail::byte_source {
public:
    // count is the length of the filler in bytes; it must match what the head announces if the
    // answer is to be whole.
    generated_source(std::string head, std::size_t count, std::string tail)
        : head_(std::move(head)), count_(count), tail_(std::move(tail)) {}

    // Serves one part per call, so a read may return less than size with more to come: after a
    // head of 19 bytes the first read gives at most 19. It returns 0 only once the tail is used
    // up, which stands for the close.
    std::size_t read(char* buffer, std::size_t size) override {
        // pos_ counts through head, filler and tail as one stream, and its value alone selects the
        // part.
        if (pos_ < head_.size()) return copy(head_, pos_, buffer, size);
        if (pos_ < head_.size() + count_) {
            // Keeps the filler from running into the tail when the buffer is larger than what is
            // left.
            std::size_t n = std::min(size, head_.size() + count_ - pos_);
            std::fill_n(buffer, n, 'a');
            pos_ += n;
            return n;
        }
        // At the end of the tail nothing is left to copy, so this goes on returning 0 however
        // often it is called.
        return copy(tail_, head_.size() + count_, buffer, size);
    }

private:
    // start is where the part begins in the whole stream. pos_ must lie between start and the end
    // of the part, or the unsigned offset would wrap. Moves pos_ on by what it copied.
    std::size_t copy(const std::string& part, std::size_t start, char* buffer, std::size_t size) {
        std::size_t offset = pos_ - start;
        std::size_t n = std::min(size, part.size() - offset);
        std::copy_n(part.data() + offset, n, buffer);
        pos_ += n;
        return n;
    }

    std::string head_;
    std::size_t count_;
    std::string tail_;
    std::size_t pos_ = 0;
};

TEST(answer_reader_test, body_up_to_the_limit_is_read) {
    // With no length in the head, the body runs to the close, so the reader learns its size only
    // by counting. The limit itself is still allowed.
    generated_source source("HTTP/1.0 200 OK\r\n\r\n", kMaxBodyBytes, "");
    EXPECT_EQ(read_answer(source).body().size(), kMaxBodyBytes);
}

TEST(answer_reader_test, larger_body_fails_whatever_the_framing) {
    const std::size_t over = kMaxBodyBytes + 1;
    char hex[32];
    // Chunk sizes are written in hex without a prefix. A 64-bit size needs at most 16 digits and
    // the closing zero, so 32 characters are enough.
    std::snprintf(hex, sizeof hex, "%zx", over);
    // The same oversized body to the close, with a Content-Length, as one chunk, and as a large
    // chunk after a small one.
    generated_source sources[] = {
        {"HTTP/1.0 200 OK\r\n\r\n", over, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(over) + "\r\n\r\n", over, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(hex) + "\r\n", over,
         "\r\n0\r\n\r\n"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n" + std::string(hex) +
             "\r\n",
         kMaxBodyBytes, "\r\n0\r\n\r\n"},
    };
    for (std::size_t i = 0; i < std::size(sources); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW_MSG(read_answer(sources[i]), orvo::protocol_error, "Response too large");
    }
}

// What an observer sees of the body: the bytes received so far, after the
// head, and the Content-Length when there is one.
struct progress_case {
    const char* name;
    // Each piece is handed out by a read of its own, which fixes when progress is reported.
    std::vector<std::string> pieces;
    // Pairs of bytes received so far and the total, in the order of the calls. The total is empty
    // when the head gives no Content-Length.
    std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> seen;
};

// Received is a running sum and includes the chunk framing: "3\r\nabc\r\n" counts 8, the next
// piece 9 more for 17, the last 5 for 22. Chunked and read to close bodies end with a repeated
// count, as one more report follows the last bytes; a counted body has none. A 204 has no body and
// reports nothing.
const progress_case kProgressCases[] = {
    {"content length",
     {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "defg", "hij"},
     {{3, 10}, {7, 10}, {10, 10}}},
    {"chunked",
     {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", "4\r\ndefg\r\n",
      "0\r\n\r\n"},
     {{8, std::nullopt}, {17, std::nullopt}, {22, std::nullopt}, {22, std::nullopt}}},
    {"read to close",
     {"HTTP/1.0 200 OK\r\n\r\nab", "cd"},
     {{2, std::nullopt}, {4, std::nullopt}, {4, std::nullopt}}},
    {"no body", {"HTTP/1.1 204 No Content\r\n\r\n"}, {}},
};

TEST(answer_reader_test, reports_the_head_and_the_body_as_they_arrive) {
    for (const auto& c : kProgressCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> seen;
        std::vector<std::string> heads;
        orvo::observer watch;
        // The callbacks hold references to the local vectors, so watch must not be used after
        // those are gone.
        watch.head_received = [&](const orvo::answer_head& h) { heads.push_back(h.status_line); };
        watch.body_progress = [&](std::uint64_t received, std::optional<std::uint64_t> total) {
            seen.emplace_back(received, total);
        };
        memory_source source(c.pieces);
        read_answer(source, &watch);
        EXPECT_EQ(seen, c.seen);
        // None of these rows has an interim answer, so there is one head, reported even when no
        // body follows.
        EXPECT_EQ(heads.size(), 1u);
    }
}

// The observer sees the interim head that the caller of read_answer never gets.
TEST(answer_reader_test, reports_interim_heads_before_the_answers) {
    std::vector<int> statuses;
    orvo::observer watch;
    watch.head_received = [&](const orvo::answer_head& h) { statuses.push_back(h.status); };
    memory_source source(
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nX-A: 1\r\nContent-Length: "
        "0\r\n\r\n");
    const answer reply = read_answer(source, &watch);
    EXPECT_EQ(statuses, (std::vector<int>{100, 404}));
    // Stops the test when the count is wrong, because the next lines index into the list. Two
    // headers also shows that only those of the final answer are kept.
    ASSERT_EQ(reply.headers.size(), 2u);
    EXPECT_EQ(reply.headers[0].name, "X-A");
    EXPECT_EQ(reply.headers[0].value, "1");
}

}  // namespace
