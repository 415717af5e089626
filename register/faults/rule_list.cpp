#include "faults/rule_list.h"

namespace orvo::standin {

std::optional<fault_rule> rule_list::choose(std::string_view path) const {
    if (const fault_rule* rule = first_match(rules_, path)) return *rule;
    return std::nullopt;
}

std::string rule_list::text() const {
    std::string out;
    for (const fault_rule& rule : rules_) out += rule.text() + "\n";
    return out;
}

}  // namespace orvo::standin
