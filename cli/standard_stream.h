// Standard output or standard error, as the program writes to it: on a
// terminal with the register's control characters made visible, to a file
// or a pipe byte for byte. One file per platform in platform/.
#pragma once

#include <string_view>

namespace orvo::cli {

class standard_stream {
public:
    enum which { output, error };
    explicit standard_stream(which stream);

    bool terminal() const { return terminal_; }

    // Throws std::system_error naming the stream when the bytes cannot be
    // written (a full disk, a closed pipe when SIGPIPE is ignored).
    void write(std::string_view utf8) const;

private:
    which stream_;
    bool terminal_;
};

}  // namespace orvo::cli
