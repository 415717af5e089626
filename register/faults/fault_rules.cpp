#include "faults/fault_rules.h"

#include "faults/rule_arguments.h"
#include "state/api_paths.h"

namespace orvo::standin {
namespace {

// "*" in place of a shift or transaction number matches any.
std::string matchable(std::string_view path) {
    std::string probe(path);
    for (auto star = probe.find('*'); star != probe.npos; star = probe.find('*'))
        probe.replace(star, 1, "1");
    return probe;
}

std::string rule_path(std::string_view rule, std::string_view path) {
    if (path == "*") return "*";
    if (path.starts_with('/')) path.remove_prefix(1);
    const auto found = find_route("/" + matchable(path));
    if (!found) bad_rule(rule, "'" + std::string(path) + "' is none of the ten paths");
    // The sale's path is "api/", also when the rule says "api".
    return found->what == api_path::sale ? "api/" : std::string(path);
}

bool matches(std::string_view pattern, std::string_view path) {
    if (pattern == "*") return true;
    while (!pattern.empty() && !path.empty()) {
        const auto p_end = pattern.find('/');
        const auto s_end = path.find('/');
        const std::string_view p = pattern.substr(0, p_end);
        const std::string_view s = path.substr(0, s_end);
        if (p != "*" && p != s) return false;
        if ((p_end == pattern.npos) != (s_end == path.npos)) return false;
        if (p_end == pattern.npos) return true;
        pattern.remove_prefix(p_end + 1);
        path.remove_prefix(s_end + 1);
    }
    return pattern.empty() && path.empty();
}

const fault_kind* kind_named(std::string_view name) {
    for (const fault_kind* k : fault_kinds())
        if (k->name == name) return k;
    return nullptr;
}

}  // namespace

std::string fault_rule::text() const {
    return path + "=" + std::string(kind) + (arg ? ":" + *arg : "");
}

fault_rule parse_fault_rule(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            bad_rule(text, "control characters are not allowed");
    const auto eq = text.find('=');
    if (eq == text.npos) bad_rule(text, "it is not PATH=KIND[:ARG]");
    const std::string_view kind_text = text.substr(eq + 1);
    const auto colon = kind_text.find(':');
    const std::string_view name = kind_text.substr(0, colon);
    std::optional<std::string_view> arg;
    if (colon != kind_text.npos) arg = kind_text.substr(colon + 1);

    const fault_kind* kind = kind_named(name);
    if (!kind) bad_rule(text, "unknown kind '" + std::string(name) + "'");
    if (kind->takes == fault_kind::argument::none && arg)
        bad_rule(text, std::string(name) + " takes no argument");
    if (kind->takes == fault_kind::argument::required && !arg)
        bad_rule(text, std::string(name) + " needs an argument");

    fault_rule rule{rule_path(text, text.substr(0, eq)), kind->name, {}, kind->make(text, arg)};
    if (arg) rule.arg = std::string(*arg);
    return rule;
}

const fault_rule* first_match(const std::vector<fault_rule>& rules, std::string_view path) {
    for (const fault_rule& rule : rules)
        if (matches(rule.path, path)) return &rule;
    return nullptr;
}

}  // namespace orvo::standin
