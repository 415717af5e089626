/*
 * Creates symbolic links and FIFOs through the POSIX calls, turning a failure into a
 * std::system_error built from errno, and leaves the checking and removal of entries to
 * std::filesystem.
 */
#include "../special_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvo::test {

void make_link(const std::filesystem::path& target, const std::filesystem::path& at) {
    if (::symlink(target.c_str(), at.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "symlink " + at.string());
}

// is_symlink does not follow the link, so one whose target is missing still counts.
bool is_link(const std::filesystem::path& at) { return std::filesystem::is_symlink(at); }

void remove_tree(const std::filesystem::path& path) { std::filesystem::remove_all(path); }

const char* fifo_unavailable() { return nullptr; }

void make_fifo(const std::filesystem::path& at) {
    if (::mkfifo(at.c_str(), 0600) != 0)
        throw std::system_error(errno, std::generic_category(), "mkfifo " + at.string());
}

}  // namespace orvo::test
