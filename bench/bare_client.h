// The floor for one exchange: a blocking POSIX client that connects, writes
// the request and reads to close into one buffer grown with realloc, and
// finds the body with no more parsing than it needs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace orvo::bench {

struct free_deleter {
    void operator()(char* p) const { std::free(p); }
};

struct bare_answer {
    std::unique_ptr<char, free_deleter> bytes;
    std::size_t size = 0;
    std::string_view view() const { return {bytes.get(), size}; }
};

bare_answer bare_exchange(std::uint16_t port, std::string_view request);

// The body's offset: everything after the head's empty line.
std::size_t bare_body_offset(std::string_view answer);

// De-chunks a chunked body in place; returns its new size.
std::size_t bare_dechunk(char* body, std::size_t size);

}  // namespace orvo::bench
