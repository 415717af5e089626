#include "faults/fault_rules.h"

#include <ostream>  // status.hpp of Boost 1.74 needs it first

#include <boost/beast/http/status.hpp>

#include <charconv>
#include <cmath>

#include "faults/kinds/charset_body.h"
#include "state/api_paths.h"
#include "usage_error.h"

namespace orvo::standin {
namespace {

struct kind_name {
    std::string_view name;
    fault_kind kind;
    enum { none, optional, required } arg;
};

constexpr kind_name kKinds[] = {
    {"refuse", fault_kind::refuse, kind_name::required},
    {"status", fault_kind::status, kind_name::required},
    {"delay", fault_kind::delay, kind_name::required},
    {"silent", fault_kind::silent, kind_name::none},
    {"reset", fault_kind::reset, kind_name::none},
    {"cut", fault_kind::cut, kind_name::none},
    {"chunked", fault_kind::chunked, kind_name::optional},
    {"close", fault_kind::close, kind_name::none},
    {"drip", fault_kind::drip, kind_name::required},
    {"charset", fault_kind::charset, kind_name::required},
    {"size", fault_kind::size, kind_name::required},
};

constexpr std::uint64_t kDefaultChunkSize = 4096;

[[noreturn]] void bad_rule(std::string_view rule, std::string_view why) {
    throw usage_error("bad fault rule '" + std::string(rule) + "': " + std::string(why));
}

// A whole number from min to max, or the rule is bad.
std::uint64_t whole_number(std::string_view rule, std::string_view arg, std::uint64_t min,
                           std::uint64_t max) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    if (arg.empty() || ec != std::errc{} || end != arg.data() + arg.size() || value < min ||
        value > max)
        bad_rule(rule, "'" + std::string(arg) + "' is no whole number from " + std::to_string(min) +
                           " to " + std::to_string(max));
    return value;
}

double seconds(std::string_view rule, std::string_view arg) {
    double value = -1;
    const bool plain = !arg.empty() && arg.find_first_not_of("0123456789.") == arg.npos;
    const auto [end, ec] =
        std::from_chars(arg.data(), arg.data() + arg.size(), value, std::chars_format::fixed);
    if (!plain || ec != std::errc{} || end != arg.data() + arg.size() || !std::isfinite(value) ||
        value > kMaxDelaySeconds)
        bad_rule(rule, "'" + std::string(arg) + "' is no number of seconds from 0 to 3600");
    return value;
}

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

}  // namespace

std::string fault_rule::text() const {
    for (const kind_name& k : kKinds)
        if (k.kind == kind)
            return path + "=" + std::string(k.name) +
                   (arg.empty() && kind != fault_kind::refuse ? "" : ":" + arg);
    return path;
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
    const bool has_arg = colon != kind_text.npos;
    const std::string_view arg = has_arg ? kind_text.substr(colon + 1) : std::string_view{};

    const kind_name* kind = nullptr;
    for (const kind_name& k : kKinds)
        if (k.name == name) kind = &k;
    if (!kind) bad_rule(text, "unknown kind '" + std::string(name) + "'");
    if (kind->arg == kind_name::none && has_arg)
        bad_rule(text, std::string(name) + " takes no argument");
    if (kind->arg == kind_name::required && !has_arg)
        bad_rule(text, std::string(name) + " needs an argument");

    fault_rule rule{rule_path(text, text.substr(0, eq)), kind->kind, std::string(arg)};
    switch (rule.kind) {
    case fault_kind::status: {
        rule.number = whole_number(text, arg, 100, 599);
        namespace http = boost::beast::http;
        if (http::int_to_status(static_cast<unsigned>(rule.number)) == http::status::unknown)
            bad_rule(text, "status " + std::string(arg) + " has no standard reason phrase");
        break;
    }
    case fault_kind::delay: rule.seconds = seconds(text, arg); break;
    case fault_kind::chunked:
        rule.number = has_arg ? whole_number(text, arg, 1, kMaxChunkSize) : kDefaultChunkSize;
        break;
    case fault_kind::drip: rule.number = whole_number(text, arg, 1, 1u << 30); break;
    case fault_kind::size: rule.number = whole_number(text, arg, 0, kMaxGrownSize); break;
    case fault_kind::charset:
        if (rule.arg.empty() || !known_charset(rule.arg))
            bad_rule(text, "ICU knows no charset '" + rule.arg + "'");
        break;
    default: break;
    }
    return rule;
}

const fault_rule* first_match(const std::vector<fault_rule>& rules, std::string_view path) {
    for (const fault_rule& rule : rules)
        if (matches(rule.path, path)) return &rule;
    return nullptr;
}

}  // namespace orvo::standin
