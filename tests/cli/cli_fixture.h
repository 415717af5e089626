// What the program's tests share: a fake register, the program run against
// it, and scratch files.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closed_port.h"
#include "fake_register.h"
#include "program_run.h"
#include "request_parts.h"
#include "wine.h"

namespace orvo::test {

// A test name from any text: letters and digits kept, the rest "_".
inline std::string test_name(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// Names parameterised cases by their name field.
struct by_name {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param_info) const {
        return param_info.param.name;
    }
};

class cli_test : public ::testing::Test {
protected:
    cli_test() : scratch_(make_scratch()) {}
    ~cli_test() override { std::filesystem::remove_all(scratch_); }

    std::string port() const { return std::to_string(register_.port()); }

    // The register's address first, then args.
    std::vector<std::string> at_register(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--host", "127.0.0.1", "--port", port()});
        return args;
    }

    program_result run(const std::vector<std::string>& args,
                       const std::vector<std::string>& environment = {},
                       std::string_view input = {}) const {
        return run_program(args, environment, input);
    }

    std::string file(const std::string& name, const std::string& content) const {
        const std::string path = scratch_ + "/" + name;
        std::ofstream(native_path(path), std::ios::binary) << content;
        return path;
    }

    fake_register register_;

private:
    // A new folder of the test's own, as mkdtemp makes, on every platform.
    static std::string make_scratch() {
        std::random_device random;
        for (;;) {
            const std::filesystem::path path =
                std::filesystem::temp_directory_path() / ("orvo-cli-" + std::to_string(random()));
            if (std::filesystem::create_directory(path)) {
                std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace);
                return path.string();
            }
        }
    }

    std::string scratch_;
};

}  // namespace orvo::test
