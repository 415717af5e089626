// What both platforms' data folders check of a path before they touch the
// system, and how they refuse it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvo::standin {

// "'dump/table/items'".
std::string quoted(std::string_view path);

// Throws refused_path: the path quoted, then why.
[[noreturn]] void refuse(std::string_view path, const std::string& why);

// A path to write as its names, each one entry of the folder before it;
// refused when a name is "", "." or "..", so also an absolute path.
std::vector<std::string> names_in(std::string_view path);

}  // namespace orvo::standin
