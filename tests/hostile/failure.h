// Checks that a call fails with exactly this error type and message.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "orvo/errors.h"

namespace orvo::test {

struct failure {
    const std::type_info* type;
    std::string message;
};

inline void expect_failure(const std::function<void()>& call, const failure& expected) {
    try {
        call();
        ADD_FAILURE() << "no error, expected \"" << expected.message << "\"";
    } catch (const orvo::error& e) {
        EXPECT_TRUE(typeid(e) == *expected.type)
            << "threw " << typeid(e).name() << ", expected " << expected.type->name();
        EXPECT_EQ(std::string(e.what()), expected.message);
    }
}

}  // namespace orvo::test
