// Links and named pipes in a folder, as the tests of the way into a data
// folder arrange them. One file per platform beside this header: POSIX makes
// them itself; Windows makes a symbolic link, and under Wine, whose links do
// nothing, has the Unix tools make them, which Wine then follows as Windows
// follows its own.
#pragma once

#include <filesystem>

namespace orvo::test {

// A symbolic link at `at` to target, which is kept as given: relative to the
// link's folder, or absolute.
void make_link(const std::filesystem::path& target, const std::filesystem::path& at);

// True when the entry at `at` is a link itself.
bool is_link(const std::filesystem::path& at);

// Removes path and all beneath it, a link as itself, never what it leads to.
void remove_tree(const std::filesystem::path& path);

// Why no named pipe can be put in a folder here; null when make_fifo can.
const char* fifo_unavailable();
void make_fifo(const std::filesystem::path& at);

}  // namespace orvo::test
