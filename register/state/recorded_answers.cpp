#include "state/recorded_answers.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstring>

#include <orvo/common/usage_error.h>

namespace orvo::standin {

using common::usage_error;
namespace {

// The kernel resolves the whole path beneath DIR and fails with EXDEV when a
// "..", an absolute path or a link would leave it; no check of ours can race it.
common::unique_fd open_beneath(int dir, const std::string& path) {
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return common::unique_fd(
        static_cast<int>(::syscall(SYS_openat2, dir, path.c_str(), &how, sizeof how)));
}

std::string read_all(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw refused_path(std::string("cannot read: ") + std::strerror(errno));
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

recorded_answers::recorded_answers(const std::string& dir)
    : dir_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!dir_)
        throw usage_error("--data: cannot open the directory '" + dir +
                          "': " + std::strerror(errno));
}

std::optional<std::string> recorded_answers::find(std::string_view path) const {
    const common::unique_fd file = open_beneath(dir_.get(), std::string(path));
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw refused_path("'" + std::string(path) + "': " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throw refused_path("'" + std::string(path) + "': " + std::strerror(errno));
    // dump/table/shifts is a folder once a shift's sales are recorded.
    if (S_ISDIR(info.st_mode)) return std::nullopt;
    if (!S_ISREG(info.st_mode))
        throw refused_path("'" + std::string(path) + "' is no regular file");
    const int flags = ::fcntl(file.get(), F_GETFL);
    ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return read_all(file.get());
}

}  // namespace orvo::standin
