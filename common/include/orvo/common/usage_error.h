// A command line that cannot be run: unknown command or option, a missing
// or malformed argument, a file it names that cannot be read. Its message
// names the option, rule or file.
#pragma once

#include <stdexcept>

namespace orvo::common {

class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvo::common
