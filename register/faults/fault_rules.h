// Fault rules: PATH=KIND[:ARG][,times=N]; the first whose path matches an
// exchange's path tells how its answer goes wrong.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "faults/fault.h"

namespace orvo::standin {

struct fault_rule {
    std::string path;       // "*", or a path of the ten with "*" for any shift or transaction
    std::string_view kind;  // its name
    std::optional<std::string> arg;  // as given
    std::shared_ptr<const fault> behaviour;
    std::optional<std::uint64_t> times;  // it applies to this many requests, then falls away

    std::string text() const;  // as it is written
    // path is a request's path without its leading "/".
    bool matches(std::string_view request_path) const;
};

inline constexpr std::uint64_t kMaxTimes = 1'000'000'000;

// Throws usage_error naming the rule when it cannot be used.
fault_rule parse_fault_rule(std::string_view text);

// A warning for each rule that an earlier one without a count takes every
// request from, so that it never applies.
std::vector<std::string> shadowed_rules(const std::vector<fault_rule>& rules);

}  // namespace orvo::standin
