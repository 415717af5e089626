// A command line or a fault rule that cannot be used; its message names the
// bad option or rule.
#pragma once

#include <stdexcept>

namespace orvo::standin {

class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvo::standin
