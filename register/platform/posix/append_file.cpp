// POSIX: O_APPEND puts each write at the end, whoever else writes there.
#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <orvo/common/unique_fd.h>

namespace orvo::standin {

struct append_file::opened {
    common::unique_fd fd;
};

append_file::append_file(const std::string& path)
    : file_(std::make_unique<opened>(opened{common::unique_fd(
          ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600))})) {
    if (!file_->fd) throw file_failure(std::strerror(errno));
}

append_file::~append_file() = default;
append_file::append_file(append_file&&) noexcept = default;
append_file& append_file::operator=(append_file&&) noexcept = default;

void append_file::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file_->fd.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw file_failure(n < 0 ? std::strerror(errno) : "nothing written");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace orvo::standin
