// Answers recorded from a real register, in DIR (--data): for a path, the
// answer file DIR/<path>.answer that a recording saved (state/answer_file.h),
// else a file DIR/<path> written by hand, served as a 200 UTF-8 JSON answer.
// A path never leads out of DIR (platform/data_folder.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/data_folder.h"
#include "state/answer.h"
#include "state/answer_file.h"

namespace orvo::standin {

class recorded_answers {
public:
    // Throws usage_error when dir is no directory it can open.
    explicit recorded_answers(const std::string& dir) : folder_(dir) {}

    // The answer recorded for path (relative, "dump/table/items"); nothing
    // when none is. refused_path when it would leave DIR or names no
    // regular file, bad_answer_file when its answer file cannot be served.
    std::optional<answer> find(std::string_view path) const;

    // Keeps a as path's answer file, replacing the one before; throws
    // refused_path or bad_answer_file naming why it cannot. Safe to call
    // from several threads.
    void save(std::string_view path, const answer& a) const;

private:
    data_folder folder_;
};

}  // namespace orvo::standin
