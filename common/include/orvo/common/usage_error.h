// A command line that cannot be run: unknown command or option, a missing
// or malformed argument, a file it names that cannot be read. Its message
// names the option, rule or file.
#pragma once

#include <stdexcept>
#include <string>

namespace orvo::common {

class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // For a fault in a command's own arguments: command names it, so that
    // the hint points to that command's help.
    usage_error(const std::string& message, std::string command)
        : std::runtime_error(message), command_(std::move(command)) {}

    const std::string& command() const noexcept { return command_; }

private:
    std::string command_;
};

}  // namespace orvo::common
