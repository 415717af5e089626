// The one check for failures: a call must throw exactly this type (not a
// base or a sibling) with exactly this what().
#pragma once

#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

namespace orvo::test {

struct failure {
    const std::type_info* type;
    std::string message;

    template <class Error>
    static failure of(std::string message) {
        // typeid refers to an object that lives until the program ends, so keeping its address is
        // enough.
        return {&typeid(Error), std::move(message)};
    }
};

// GoogleTest finds this by argument-dependent lookup when it has to print a failure.
inline void PrintTo(const failure& f, std::ostream* os) {
    *os << f.type->name() << " \"" << f.message << '"';
}

inline void expect_failure(const std::function<void()>& call, const failure& expected) {
    try {
        call();
        ADD_FAILURE() << "no error, expected \"" << expected.message << "\"";
    } catch (const std::exception& e) {
        // Because e is a reference to a polymorphic type, typeid gives the type of the object
        // thrown, so a class derived from the expected one fails here.
        EXPECT_TRUE(typeid(e) == *expected.type)
            << "threw " << typeid(e).name() << ", expected " << expected.type->name();
        EXPECT_EQ(std::string(e.what()), expected.message);
    } catch (...) {
        ADD_FAILURE() << "threw something that is no std::exception";
    }
}

}  // namespace orvo::test

// The statement runs in a lambda that captures by reference: it can change the caller's locals,
// but a return in it leaves only the lambda.
#define EXPECT_THROW_MSG(statement, exception_type, message) \
    ::orvo::test::expect_failure([&] { statement; },         \
                                 ::orvo::test::failure::of<exception_type>(message))
