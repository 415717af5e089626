// A folder of the test's own under the system's temporary folder, removed
// with everything in it when the test is done.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "special_files.h"

namespace orvo::test {

class scratch_folder {
public:
    // A new name, as mkdtemp makes, on every platform.
    scratch_folder() {
        std::random_device random;
        do {
            path_ = std::filesystem::temp_directory_path() /
                    ("orvo-register-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    ~scratch_folder() {
        try {
            remove_tree(path_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot remove " << path_ << ": " << e.what();
        }
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace orvo::test
