#include "faults/fault_rules.h"

#include <charconv>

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

// The path's segments, split at "/".
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == path.npos) return out;
        path.remove_prefix(slash + 1);
    }
}

// A path that names a route and still matches no request is refused: "*"
// stands only for a whole number, and a request's path has no query.
std::string rule_path(std::string_view rule, std::string_view path) {
    if (path == "*") return "*";
    if (path.starts_with('/')) path.remove_prefix(1);
    const auto found = find_route("/" + matchable(path));
    if (!found) bad_rule(rule, "'" + std::string(path) + "' is none of the ten paths");
    if (path.find('?') != path.npos)
        bad_rule(rule,
                 "'" + std::string(path) + "' can match no request: a rule's path has no query");
    for (const std::string_view segment : segments(path))
        if (segment != "*" && segment.find('*') != segment.npos)
            bad_rule(rule, "'" + std::string(path) +
                               "' can match no request: '*' stands for a whole shift or "
                               "transaction number");
    // The sale's path is "api/", also when the rule says "api".
    return found->what == orvo::operation::sale ? "api/" : std::string(path);
}

// Every path that later matches, earlier matches too.
bool covers(std::string_view earlier, std::string_view later) {
    if (earlier == "*") return true;
    if (later == "*") return false;
    const auto e = segments(earlier);
    const auto l = segments(later);
    if (e.size() != l.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i)
        if (e[i] != "*" && e[i] != l[i]) return false;
    return true;
}

// A shift's or transaction's number as the routes take it.
bool is_number(std::string_view segment) {
    return !segment.empty() && segment.size() <= kMaxNumberDigits &&
           segment.find_first_not_of("0123456789") == segment.npos;
}

// "*" alone matches every path; in a segment, a number, so that a path
// outside the ten ("dump/table/shifts/x/sales") is not taken for one.
bool path_matches(std::string_view pattern, std::string_view path) {
    if (pattern == "*") return true;
    while (!pattern.empty() && !path.empty()) {
        const auto p_end = pattern.find('/');
        const auto s_end = path.find('/');
        const std::string_view p = pattern.substr(0, p_end);
        const std::string_view s = path.substr(0, s_end);
        if (p == "*" ? !is_number(s) : p != s) return false;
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

// The "=" before the kind: the first that a kind's name follows, so that a
// path with a query ("apicheck?x=1") is named whole; else the first.
std::size_t kind_start(std::string_view text) {
    for (auto eq = text.find('='); eq != text.npos; eq = text.find('=', eq + 1)) {
        const std::string_view rest = text.substr(eq + 1);
        if (kind_named(rest.substr(0, rest.find_first_of(":,")))) return eq;
    }
    return text.find('=');
}

// ",times=N" and nothing else may follow the kind.
std::uint64_t times_given(std::string_view rule, std::string_view options) {
    constexpr std::string_view kTimes = "times=";
    if (!options.starts_with(kTimes) || options.find(',') != options.npos)
        bad_rule(rule, "'" + std::string(options) + "' is not times=N");
    const std::string_view count = options.substr(kTimes.size());
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), value);
    if (count.empty() || ec != std::errc{} || end != count.data() + count.size() || value < 1 ||
        value > kMaxTimes)
        bad_rule(rule, "times: '" + std::string(count) + "' is no whole number from 1 to " +
                           std::to_string(kMaxTimes));
    return value;
}

}  // namespace

std::string fault_rule::text() const {
    return path + "=" + std::string(kind) + (arg ? ":" + *arg : "") +
           (times ? ",times=" + std::to_string(*times) : "");
}

bool fault_rule::matches(std::string_view request_path) const {
    return path_matches(path, request_path);
}

fault_rule parse_fault_rule(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            bad_rule(text, "control characters are not allowed");
    const auto eq = kind_start(text);
    if (eq == text.npos) bad_rule(text, "it is not PATH=KIND[:ARG][,times=N]");
    std::string_view kind_text = text.substr(eq + 1);
    std::optional<std::uint64_t> times;
    if (const auto comma = kind_text.find(','); comma != kind_text.npos) {
        times = times_given(text, kind_text.substr(comma + 1));
        kind_text = kind_text.substr(0, comma);
    }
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

    fault_rule rule{
        rule_path(text, text.substr(0, eq)), kind->name, {}, kind->make(text, arg), times};
    if (arg) rule.arg = std::string(*arg);
    return rule;
}

std::vector<std::string> shadowed_rules(const std::vector<fault_rule>& rules) {
    std::vector<std::string> warnings;
    for (std::size_t later = 0; later < rules.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (!rules[earlier].times && covers(rules[earlier].path, rules[later].path)) {
                warnings.push_back("fault rule '" + rules[later].text() +
                                   "' never applies: the earlier '" + rules[earlier].text() +
                                   "' takes every request it would");
                break;
            }
    return warnings;
}

}  // namespace orvo::standin
