// The fault rules in force: those given with --fault at the start, replaced
// through POST /_faults and put back by POST /_reset.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "faults/fault_rules.h"

namespace orvo::standin {

class rule_list {
public:
    explicit rule_list(std::vector<fault_rule> start) : start_(start), rules_(std::move(start)) {}

    // The rule that decides an exchange on path (without its leading "/"), if any.
    std::optional<fault_rule> choose(std::string_view path) const;
    void replace(std::vector<fault_rule> rules) { rules_ = std::move(rules); }
    void reset() { rules_ = start_; }
    // One per line, as they would be given.
    std::string text() const;

private:
    std::vector<fault_rule> start_;
    std::vector<fault_rule> rules_;
};

}  // namespace orvo::standin
