// The answer reader and the response text together: status line, headers,
// framing, limits and body decoding. Every answer is read twice, whole and in
// small reads, and both readings must agree: buffering faults show only for
// some splits. The second reading's text comes in small pieces, which must
// join to the whole text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include <orvo/errors.h>

#include "fuzz_text.h"
#include "http/answer_reader.h"
#include "http/byte_source.h"
#include "operations/response_text.h"
#include "text/text.h"
#include "text/text_sink.h"

namespace {

using namespace orvo::detail;

struct outcome {
    std::string error;  // type and message of a failure; empty on success
    answer reply;
    std::u16string text;
    std::string text_error;
};

// The type is part of the text, so two readings that fail with the same message but different
// exception types still count as different.
std::string describe(const orvo::error& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
}

// max_read sets the most the source gives at a time and also picks the path: SIZE_MAX takes the
// text in one call, any smaller value collects it through a sink. Only orvo::error is recorded;
// another exception leaves the fuzz target and so counts as a finding.
outcome read(std::string_view raw, std::size_t max_read) {
    outcome out;
    memory_source source(raw, max_read);
    try {
        out.reply = read_answer(source);
    } catch (const orvo::error& e) {
        out.error = describe(e);
        // Without an answer there is no text to decode, so text and text_error stay empty.
        return out;
    }
    try {
        if (max_read == SIZE_MAX) {
            out.text = response_text(out.reply);
        } else {
            text_sink pieces(
                [&](std::u16string_view piece) {
                    orvo::fuzz::check(!piece.empty(), "empty piece");
                    // Looks at the end of what came before, so a split pair shows when the next
                    // piece arrives.
                    orvo::fuzz::check(out.text.empty() || !is_high_surrogate(out.text.back()),
                                      "piece ended inside a surrogate pair");
                    out.text += piece;
                },
                max_read + 3);
            response_text(out.reply, pieces);
            // The callback has received the text by now, so finish must have nothing left to hand
            // back.
            orvo::fuzz::check(pieces.finish().empty(), "text returned besides its pieces");
        }
    } catch (const orvo::error& e) {
        out.text_error = describe(e);
    }
    return out;
}

// Order counts as well as content. The sizes are compared first, which keeps the index into b in
// range.
bool same_headers(const answer& a, const answer& b) {
    if (a.headers.size() != b.headers.size()) return false;
    for (std::size_t i = 0; i < a.headers.size(); ++i)
        if (a.headers[i].name != b.headers[i].name || a.headers[i].value != b.headers[i].value)
            return false;
    return true;
}

bool has_line_end(std::string_view s) { return s.find('\n') != s.npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvo::fuzz::check;
    if (size == 0) return 0;
    // The first byte picks the read size, 1 to 16, and the rest is the answer: 0x23 is 35, 35 % 16
    // is 3, so reads are of at most 4 bytes.
    const std::size_t max_read = data[0] % 16 + 1;
    const std::string_view raw(reinterpret_cast<const char*>(data) + 1, size - 1);

    const outcome whole = read(raw, SIZE_MAX);
    const outcome split = read(raw, max_read);

    check(whole.error == split.error, "split reading failed differently");
    // Both readings failed alike, so there is no reply to compare.
    if (!whole.error.empty()) return 0;
    const answer& a = whole.reply;
    check(a.status == split.reply.status, "split reading: other status");
    check(a.status_line == split.reply.status_line, "split reading: other status line");
    check(same_headers(a, split.reply), "split reading: other headers");
    check(a.body() == split.reply.body(), "split reading: other body");
    check(whole.text == split.text && whole.text_error == split.text_error,
          "split reading: other response text");

    // From here on the whole reading alone is checked, since the split one was just found equal to
    // it.
    check(!has_line_end(a.status_line), "line end inside the status line");
    check(a.headers.size() <= kMaxHeaderLines, "more header lines than the limit");
    for (const orvo::header_field& h : a.headers)
        check(!has_line_end(h.name) && !has_line_end(h.value), "line end inside a header");
    // Removing the framing can only shorten what was received.
    check(a.body().size() <= raw.size(), "body longer than the answer");
    check(a.body().size() <= kMaxBodyBytes, "body over the limit");
    return 0;
}
