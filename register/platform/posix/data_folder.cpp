// POSIX: the folder held open, each path resolved by the kernel beneath it.
#include "platform/data_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

#include <orvo/common/unique_fd.h>
#include <orvo/common/usage_error.h>

#include "platform/data_path.h"

namespace orvo::standin {

using common::unique_fd;
using common::usage_error;

struct data_folder::opened {
    unique_fd dir;
    std::atomic<std::uint64_t> temporaries{0};  // keeps their names apart
};

namespace {

// The kernel resolves the whole path beneath the folder and fails with
// EXDEV when a "..", an absolute path or a link would leave it; no check of
// ours can race it.
unique_fd open_beneath(int dir, const std::string& path, std::uint64_t flags,
                       std::uint64_t resolve) {
    open_how how{};
    how.flags = flags | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve;
    return unique_fd(static_cast<int>(::syscall(SYS_openat2, dir, path.c_str(), &how, sizeof how)));
}

std::string read_all(int fd, std::string_view path) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) refuse(path, std::string("cannot read: ") + std::strerror(errno));
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string entry_failure(int error) {
    if (error == ELOOP) return "a link, which saving does not follow";
    if (error == ENOTDIR) return "no folder";
    return std::strerror(error);
}

// The folder name inside at, made when missing; a link there is refused.
unique_fd folder_in(int at, const std::string& name, std::string_view path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        unique_fd folder = open_beneath(at, name, O_RDONLY | O_DIRECTORY, RESOLVE_NO_SYMLINKS);
        if (folder) return folder;
        if (errno != ENOENT) break;
        if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) break;
    }
    refuse(path, "'" + name + "' is " + entry_failure(errno));
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::system_error(errno, std::generic_category());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

data_folder::data_folder(const std::string& dir) : folder_(std::make_unique<opened>()) {
    folder_->dir = unique_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_->dir)
        throw usage_error("--data: cannot open the directory '" + dir +
                          "': " + std::strerror(errno));
}

data_folder::~data_folder() = default;
data_folder::data_folder(data_folder&&) noexcept = default;
data_folder& data_folder::operator=(data_folder&&) noexcept = default;

std::optional<std::string> data_folder::read(std::string_view path) const {
    const unique_fd file =
        open_beneath(folder_->dir.get(), std::string(path), O_RDONLY | O_NOCTTY | O_NONBLOCK, 0);
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        refuse(path, std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) refuse(path, std::strerror(errno));
    // dump/table/shifts is a folder once a shift's sales are recorded.
    if (S_ISDIR(info.st_mode)) return std::nullopt;
    if (!S_ISREG(info.st_mode)) throw refused_path(quoted(path) + " is no regular file");
    const int flags = ::fcntl(file.get(), F_GETFL);
    ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return read_all(file.get(), path);
}

void data_folder::write(std::string_view path, std::string_view bytes) const {
    const std::vector<std::string> names = names_in(path);
    unique_fd held;
    int at = folder_->dir.get();
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        held = folder_in(at, names[i], path);
        at = held.get();
    }
    const std::string& name = names.back();
    // Hidden beside its file, so a reader never meets a file half written;
    // a name left by an earlier run is passed over.
    std::string temporary;
    unique_fd file;
    for (int attempt = 0; !file && attempt < 10; ++attempt) {
        temporary = "." + name + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(folder_->temporaries++) + ".tmp";
        file = unique_fd(::openat(at, temporary.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file && errno != EEXIST) break;
    }
    if (!file) refuse(path, std::string("cannot make a temporary file: ") + std::strerror(errno));
    try {
        write_all(file.get(), bytes);
        if (::fsync(file.get()) != 0) throw std::system_error(errno, std::generic_category());
        // The name's entry is replaced, a link there included, never followed.
        if (::renameat(at, temporary.c_str(), at, name.c_str()) != 0)
            throw std::system_error(errno, std::generic_category());
    } catch (const std::system_error& e) {
        ::unlinkat(at, temporary.c_str(), 0);
        refuse(path,
               e.code().value() == EISDIR ? "a folder is there" : std::strerror(e.code().value()));
    }
}

}  // namespace orvo::standin
