// Fault rules: PATH=KIND[:ARG], the first whose path matches an exchange's
// path tells how the answer goes wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::standin {

enum class fault_kind {
    refuse,   // 400 with body arg
    status,   // status number, its reason phrase, an HTML body
    delay,    // the answer after seconds
    silent,   // never answers until the client closes
    reset,    // resets the connection after the request
    cut,      // the head and half the body, then closes
    chunked,  // chunks of number bytes
    close,    // no Content-Length, the body ends with the connection
    drip,     // number bytes a second
    charset,  // the body in charset arg
    size,     // the table grown to about number bytes
};

struct fault_rule {
    std::string path;  // "*", or a path of the ten with "*" for any shift or transaction
    fault_kind kind;
    std::string arg;  // as given
    std::uint64_t number = 0;
    double seconds = 0;

    std::string text() const;  // as it is written
};

// Bounds a rule's argument must keep.
inline constexpr double kMaxDelaySeconds = 3600;
inline constexpr std::uint64_t kMaxChunkSize = 16u << 20;
inline constexpr std::uint64_t kMaxGrownSize = 64u << 20;

// Throws usage_error naming the rule when it cannot be used.
fault_rule parse_fault_rule(std::string_view text);

// The first rule for path (the request's path without its leading "/"), or nullptr.
const fault_rule* first_match(const std::vector<fault_rule>& rules, std::string_view path);

}  // namespace orvo::standin
