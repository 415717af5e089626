// Checks the exception type and its exact what() in one assertion.
#pragma once

#include <exception>
#include <string>

#include <gtest/gtest.h>

// The expected type is caught first, because it may itself derive from std::exception and would be
// reported as another type by the next handler. Types derived from it pass too. The do-while makes
// the macro one statement that needs a semicolon, so it fits an if without braces. The checks are
// non-fatal: the test goes on after a failure.
#define EXPECT_THROW_MSG(statement, exception_type, message)                          \
    do {                                                                              \
        try {                                                                         \
            statement;                                                                \
            ADD_FAILURE() << "Expected " #statement " to throw " #exception_type;     \
        } catch (const exception_type& thrown_) {                                     \
            EXPECT_EQ(std::string(thrown_.what()), std::string(message));             \
        } catch (const std::exception& thrown_) {                                     \
            ADD_FAILURE() << #statement " threw another type, with what() \""        \
                          << thrown_.what() << "\"";                                  \
        } catch (...) {                                                               \
            ADD_FAILURE() << #statement " threw something that is no std::exception"; \
        }                                                                             \
    } while (false)
