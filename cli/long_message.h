// A failure's message can quote a whole body; on standard error the
// beginning and the end say enough, and --verbose shows it whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvo::cli {

// Characters (code points) of a message shown whole; a longer one keeps
// half as many from each end.
inline constexpr std::size_t kShownMessage = 2000;

// The message when it has at most limit characters; else its first and last
// limit / 2 characters with "…" between them.
std::string beginning_and_end(std::string_view utf8, std::size_t limit = kShownMessage);

}  // namespace orvo::cli
