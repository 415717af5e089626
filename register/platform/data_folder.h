// The folder of recorded answers (--data) and the only way into it: every
// path is taken beneath it, and none leads out, not by "..", an absolute
// path or a link. One file per platform beside this header: POSIX has the
// kernel resolve each path beneath the folder (openat2), Windows checks the
// final path of what it opened against the folder's.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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
    ~data_folder();
    data_folder(data_folder&&) noexcept;
    data_folder& operator=(data_folder&&) noexcept;

    // The bytes of the file at path (relative: "dump/table/items"); nothing
    // when there is none, or a folder is there. A link is followed while it
    // stays inside DIR.
    std::optional<std::string> read(std::string_view path) const;

    // Puts bytes at path whole or not at all: into a temporary file beside
    // it, then renamed over it. Folders on the way are made; no link is
    // followed. Safe to call from several threads.
    void write(std::string_view path, std::string_view bytes) const;

private:
    struct opened;  // DIR as the platform holds it
    std::unique_ptr<opened> folder_;
};

}  // namespace orvo::standin
