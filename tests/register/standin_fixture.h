// One running stand-in per test suite, reconfigured through /_faults: each
// test starts with no fault rules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <orvo/orvo.h>

#include "raw_http.h"
#include "standin_process.h"
#include "wine.h"

namespace orvo::test {

inline const std::u16string kKey = u"k3y +&=Ключ";
inline const std::string kKeyArg = "k3y +&=Ключ";

class standin_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        standin_ = std::make_unique<standin_process>(
            std::vector<std::string>{"--port", "0", "--key", kKeyArg, "--quiet"});
        port_ = standin_->port();
    }
    static void TearDownTestSuite() { standin_.reset(); }
    void SetUp() override { set_faults(port_, {}); }

    static std::u16string port_text() {
        const std::string digits = std::to_string(port_);
        return {digits.begin(), digits.end()};
    }
    static std::u16string url(const std::u16string& path) {
        return orvo::base_url(u"127.0.0.1", port_text()) + path;
    }
    static void faults(const std::vector<std::string>& rules) { set_faults(port_, rules); }

    static inline std::unique_ptr<standin_process> standin_;
    static inline std::uint16_t port_ = 0;
};

// A command line the stand-in refuses: 64, nothing on standard output, and
// a message naming what is wrong.
inline void expect_usage_error(const std::vector<std::string>& args, const std::string& named) {
    SCOPED_TRACE(named);
    const process_end end = run_standin(args);
    EXPECT_EQ(end.status, 64);
    EXPECT_EQ(end.out, "");
    EXPECT_NE(end.err.find(named), std::string::npos) << end.err;
}

// A test name from any text: letters and digits kept, the rest "_".
inline std::string test_name(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

}  // namespace orvo::test
