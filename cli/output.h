// What the program writes: the answer on standard output, its complaints on
// standard error.
#pragma once

#include <string_view>

#include "standard_stream.h"

namespace orvo::cli {

// The response text on standard output, exactly and as UTF-8, written as it
// comes in pieces. On a terminal a text that does not end with a line break
// gets one LF, so the prompt starts a line of its own; a pipe or file never
// does. Throws std::system_error when the text cannot be written.
class response_writer {
public:
    explicit response_writer(const standard_stream& out) : out_(out) {}

    // A surrogate pair may come split between two pieces.
    void write(std::u16string_view piece);
    // After the last piece.
    void finish();

private:
    void write_whole_characters(std::u16string_view units);

    const standard_stream& out_;
    char16_t pending_ = 0;  // a high surrogate whose pair is in the next piece
    char16_t last_ = 0;     // the text's last code unit so far
};

// One complaint, refusal or warning: "orvo: " and the message, its CR LF
// line breaks shown as LF. Never throws.
void report(const standard_stream& err, std::string_view message);

// A usage error, with a one-line hint to the help: the command's own when
// the fault is in its own arguments.
void report_usage_error(const standard_stream& err, std::string_view message,
                        std::string_view command = {});

}  // namespace orvo::cli
