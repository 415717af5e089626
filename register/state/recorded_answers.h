// Answers recorded from a real register, DIR/<path> served byte for byte.
// A path never leads out of DIR: not by "..", nor an absolute path, nor a
// link that points outside.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <orvo/common/unique_fd.h>

namespace orvo::standin {

// The recorded answer's path would lead out of DIR, or is no file.
class refused_path : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class recorded_answers {
public:
    // Throws usage_error when dir is no directory it can open.
    explicit recorded_answers(const std::string& dir);

    // The bytes recorded for path (relative, "dump/table/items"); nothing when
    // none is (or a folder is); refused_path when it would leave DIR or names
    // no regular file.
    std::optional<std::string> find(std::string_view path) const;

private:
    common::unique_fd dir_;
};

}  // namespace orvo::standin
