// Fault rules: PATH=KIND[:ARG]; the first whose path matches an exchange's
// path tells how its answer goes wrong.
#pragma once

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

    std::string text() const;  // as it is written
};

// Throws usage_error naming the rule when it cannot be used.
fault_rule parse_fault_rule(std::string_view text);

// The first rule for path (the request's path without its leading "/"), or nullptr.
const fault_rule* first_match(const std::vector<fault_rule>& rules, std::string_view path);

// A warning for each rule that an earlier one takes every request from, so
// that it never applies.
std::vector<std::string> shadowed_rules(const std::vector<fault_rule>& rules);

}  // namespace orvo::standin
