// An exchange's line shows what a client sent without letting it drive the
// terminal or reorder the line, and a receipt cannot pass for exchange lines.
#include "records/exchange_log.h"

#include <string>

#include <gtest/gtest.h>

#include "records/line_output.h"

namespace {

using namespace orvo::standin;
using namespace std::chrono_literals;

std::string line_of(const exchange_record& record) {
    // Stands outside the block because the output writes into it by reference. The block ends the
    // log and then the output before the text is returned.
    std::string written;
    {
        line_output out([&](std::string_view lines) { written += lines; });
        exchange_log log(out, false);
        log.exchange(record);
        // Hands over what is still queued, waiting ten seconds at most, so that a stuck output
        // fails the test instead of hanging it.
        out.finish(std::chrono::steady_clock::now() + 10s);
    }
    return written;
}

struct shown_case {
    const char* name;
    std::string sent;
    // One question mark stands for one character, not one byte: in the DEL and C1 case, 1 + 4 * 2
    // = 9 bytes become five marks.
    std::string shown;
};

// Each edge of a range on both sides.
const shown_case kShown[] = {
    {"plain and Cyrillic", "/api/Чек", "/api/Чек"},
    {"TAB kept", "a\tb", "a\tb"},
    {"C0 controls", std::string("\x00\x1f ", 3), "?? "},
    {"escape", "\x1b[2J", "?[2J"},
    {"last before DEL", "~", "~"},
    {"DEL and the C1 controls", "\x7f\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f", "?????"},
    {"first after C1", "\xc2\xa0", "\xc2\xa0"},
    {"Arabic letter mark", "\xd8\x9c", "?"},
    {"before the marks", "\xe2\x80\x8d", "\xe2\x80\x8d"},
    {"left-to-right and right-to-left marks", "\xe2\x80\x8e\xe2\x80\x8f", "??"},
    {"before the separators", "\xe2\x80\xa7", "\xe2\x80\xa7"},
    {"line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", "??"},
    {"embeddings and overrides", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae",
     "?????"},
    {"after the overrides", "\xe2\x80\xaf", "\xe2\x80\xaf"},
    {"before the isolates", "\xe2\x81\xa5", "\xe2\x81\xa5"},
    {"isolates", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "????"},
    {"after the isolates", "\xe2\x81\xaa", "\xe2\x81\xaa"},
    {"bytes that are no UTF-8", "\xff", "\xef\xbf\xbd"},
    {"four-byte character", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
};

TEST(exchange_log_test, shows_what_would_drive_the_terminal_as_question_marks) {
    for (const shown_case& c : kShown) {
        SCOPED_TRACE(c.name);
        exchange_record record;
        record.peer = "127.0.0.1:1";
        record.method = "POST";
        // The same text goes into three fields, since each comes from elsewhere and has to be
        // filtered on its own. The status is left unset, which the line shows as "-".
        record.target = c.sent;
        record.fault = c.sent;
        record.code = c.sent;
        const std::string line = line_of(record);
        EXPECT_NE(line.find(" POST " + c.shown + " - 0 bytes in 0.000 s, code " + c.shown +
                            ", key missing [fault " + c.shown + "]\n"),
                  std::string::npos)
            << line;
        // A receipt of a single line without a line end: it still gets the prefix and a closing
        // LF.
        EXPECT_EQ(receipt_lines(c.sent), "  | " + c.shown + "\n");
    }
}

TEST(exchange_log_test, a_receipts_lines_cannot_be_taken_for_exchange_lines) {
    exchange_record record;
    record.peer = "127.0.0.1:1";
    record.method = "POST";
    record.target = "/api/";
    record.status = 200;
    // The text imitates an exchange line and the closing line of a run. What marks it as receipt
    // is the "  | " before each line, so no line may come out without it, not even the empty one.
    record.receipt =
        "09:20:31.042 127.0.0.1:50312 POST /api/ 200 117 bytes in 0.000 s, key matched\r\n"
        "Stopped after 1 exchange\r\n\r\nline\nwith LF";
    const std::string line = line_of(record);
    // Drops the first line, the exchange's own, and keeps the receipt. Only CR LF splits it into
    // lines; the lone LF would start a line without a prefix and is therefore shown as "?", giving
    // "line?with LF".
    const std::string receipt = line.substr(line.find('\n') + 1);
    EXPECT_EQ(receipt,
              "  | 09:20:31.042 127.0.0.1:50312 POST /api/ 200 117 bytes in 0.000 s, key matched\n"
              "  | Stopped after 1 exchange\n"
              "  | \n"
              "  | line?with LF\n");
}

}  // namespace
