// What the program writes: the answer on standard output, its complaints on
// standard error.
#pragma once

#include <string_view>

namespace orvo::cli {

// The response text exactly, as UTF-8. On a terminal a text that does not
// end with a line break gets one LF, so the prompt starts a line of its own;
// a pipe or file never does. Throws std::system_error when the text cannot
// be written.
void write_response(std::u16string_view text);

// "orvo: " and the message, its CR LF line breaks shown as LF.
void report_failure(std::string_view message);

// A usage error, with a one-line hint to --help.
void report_usage_error(std::string_view message);

}  // namespace orvo::cli
