// The folder of recorded answers (--data) and the only way into it: every
// path is taken beneath it, and none leads out, not by "..", an absolute
// path or a link. The one file of the stand-in that reads and writes there,
// so that another platform replaces this file alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <orvo/common/unique_fd.h>

namespace orvo::standin {

// A path that would lead out of DIR, names no regular file, or cannot be
// read or written: the message names the path and the reason.
class refused_path : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class data_folder {
public:
    // Throws usage_error when dir is no directory it can open.
    explicit data_folder(const std::string& dir);
    data_folder(data_folder&& other) noexcept
        : dir_(std::move(other.dir_)), temporaries_(other.temporaries_.load()) {}

    // The bytes of the file at path (relative: "dump/table/items"); nothing
    // when there is none, or a folder is there. A link is followed while it
    // stays inside DIR.
    std::optional<std::string> read(std::string_view path) const;

    // Puts bytes at path whole or not at all: into a temporary file beside
    // it, then renamed over it. Folders on the way are made; no link is
    // followed. Safe to call from several threads.
    void write(std::string_view path, std::string_view bytes) const;

private:
    common::unique_fd dir_;
    mutable std::atomic<std::uint64_t> temporaries_{0};  // keeps their names apart
};

}  // namespace orvo::standin
