// A file that lines are appended to, each line in one write, so that lines
// stay whole beside other writers: the journal's.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvo::standin {

// The system's reason why the file cannot be opened or written.
class file_failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class append_file {
public:
    // Opens path (UTF-8), made when missing; throws file_failure.
    explicit append_file(const std::string& path);
    ~append_file();
    append_file(append_file&&) noexcept;
    append_file& operator=(append_file&&) noexcept;

    // Throws file_failure when the bytes could not all be written.
    void append(std::string_view bytes);

private:
    struct opened;  // as the platform holds it
    std::unique_ptr<opened> file_;
};

}  // namespace orvo::standin
