#include "faults/rule_list.h"

namespace orvo::standin {

rule_list::rule_list(std::vector<fault_rule> start) : start_(std::move(start)) { reset(); }

std::optional<fault_rule> rule_list::choose(std::string_view path) {
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (!it->rule.matches(path)) continue;
        fault_rule chosen = it->rule;
        if (it->left && --*it->left == 0) rules_.erase(it);
        return chosen;
    }
    return std::nullopt;
}

void rule_list::replace(std::vector<fault_rule> rules) {
    rules_.clear();
    for (fault_rule& rule : rules) {
        const std::optional<std::uint64_t> left = rule.times;
        rules_.push_back({std::move(rule), left});
    }
}

std::string rule_list::text() const {
    std::string out;
    for (const in_force& r : rules_) {
        fault_rule now = r.rule;
        now.times = r.left;
        out += now.text() + "\n";
    }
    return out;
}

}  // namespace orvo::standin
