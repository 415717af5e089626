// What the register sends, made harmless for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace orvo::cli {

// Control characters other than TAB, LF and CR are shown as escapes: C0 and
// DEL as \x1b, C1 (U+0080 to U+009F) as \u009b, and a byte that is no part
// of well-formed UTF-8 as \xff. Everything else stays as it is.
std::string with_visible_controls(std::string_view utf8);

}  // namespace orvo::cli
