// Where the answer reader gets its bytes from: a connection, or memory in
// tests and fuzzing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::detail {

class byte_source {
public:
    virtual ~byte_source() = default;
    // Up to size bytes into buffer; 0 when the peer has closed. Throws on failure.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Hands out its pieces one read at a time, so tests can split an answer
// at any point.
class memory_source : public byte_source {
public:
    explicit memory_source(std::string_view bytes, std::size_t max_read = SIZE_MAX);
    explicit memory_source(std::vector<std::string> pieces);
    std::size_t read(char* buffer, std::size_t size) override;

private:
    std::vector<std::string> pieces_;
    std::size_t piece_ = 0;
    std::size_t offset_ = 0;
    std::size_t max_read_ = SIZE_MAX;
};

}  // namespace orvo::detail
