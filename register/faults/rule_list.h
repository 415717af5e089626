// The fault rules in force: those given with --fault at the start, replaced
// through POST /_faults and put back by POST /_reset. A rule with a count
// applies to that many requests, then falls away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "faults/fault_rules.h"

namespace orvo::standin {

class rule_list {
public:
    explicit rule_list(std::vector<fault_rule> start);

    // The rule that decides an exchange on path (without its leading "/"),
    // if any; its count goes down by one.
    std::optional<fault_rule> choose(std::string_view path);
    void replace(std::vector<fault_rule> rules);
    // The start's rules, with their counts as given.
    void reset() { replace(start_); }
    // One per line, as they would be given now: a count says what is left.
    std::string text() const;

private:
    struct in_force {
        fault_rule rule;
        std::optional<std::uint64_t> left;
    };

    std::vector<fault_rule> start_;
    std::vector<in_force> rules_;
};

}  // namespace orvo::standin
