// The file in which a recording keeps one answer, DIR/<path>.answer: header
// lines as a CGI program writes them, an empty line, then the body byte for
// byte:
//
//   Status: 200
//   Content-Type: application/json; charset=windows-1251
//
//   [{"id":1, ...
//
// Status (default 200) and Content-Type (none when absent) are the only
// headers, each at most once; a line may end in CR LF.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "state/answer.h"

namespace orvo::standin {

// An answer file that cannot be served: the message names the file and why.
class bad_answer_file : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kAnswerFileSuffix = ".answer";

// The statuses an answer file may hold: final answers.
inline constexpr unsigned kLowestFileStatus = 200;
inline constexpr unsigned kHighestFileStatus = 599;

// The file's bytes for a: its status, Content-Type and body.
std::string answer_file_text(const answer& a);

// The answer a file holds; name is the file's, for the messages.
answer read_answer_file(std::string_view bytes, std::string_view name);

}  // namespace orvo::standin
