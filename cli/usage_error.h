// A command line that cannot be run: unknown command or option, a missing
// or malformed argument, no host.
#pragma once

#include <stdexcept>

namespace orvo::cli {

class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvo::cli
