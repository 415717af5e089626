// Fault rules from any text: a rule is refused with a message that names it,
// or taken as a rule that is written back as itself, whose path is one of
// the ten (or every path) and matches what it names; a count runs out after
// as many requests as it says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <orvo/common/usage_error.h>

#include "faults/fault_rules.h"
#include "faults/rule_list.h"
#include "fuzz_text.h"
#include "state/api_paths.h"

namespace {

using orvo::fuzz::check;
using orvo::fuzz::next_part;
namespace standin = orvo::standin;

// The rule's path with each "*" a shift or transaction number.
std::string example_path(const std::string& pattern) {
    std::string path = pattern;
    for (auto star = path.find('*'); star != path.npos; star = path.find('*'))
        path.replace(star, 1, "7");
    return path;
}

void check_rule(const standin::fault_rule& rule, std::string_view request_path) {
    const std::string written = rule.text();
    check(standin::parse_fault_rule(written).text() == written, "not written back as itself");
    if (rule.path != "*") {
        const std::string path = example_path(rule.path);
        const auto found = standin::find_route("/" + path);
        check(found.has_value(), "a path none of the ten");
        check(rule.matches(found->path), "no match for the path it names");
    }
    // A request's path the rule matches is one of the ten, as the dispatch finds it.
    if (rule.path != "*" && rule.matches(request_path)) {
        const auto found = standin::find_route("/" + std::string(request_path));
        check(found && found->path == request_path, "matches a path outside the ten");
    }
    if (rule.times && *rule.times <= 64) {
        standin::rule_list list({rule});
        const std::string path = rule.path == "*" ? "apicheck" : example_path(rule.path);
        for (std::uint64_t i = 0; i < *rule.times; ++i)
            check(list.choose(path).has_value(), "fell away before its count");
        check(!list.choose(path) && list.text().empty(), "applied past its count");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view request_path = next_part(rest);
    std::vector<standin::fault_rule> rules;
    while (!rest.empty() && rules.size() < 8) {
        const std::string_view text = next_part(rest, '\n');
        try {
            rules.push_back(standin::parse_fault_rule(text));
            check_rule(rules.back(), request_path);
        } catch (const orvo::common::usage_error& e) {
            // what() ends at a NUL the rule holds.
            const std::string named = "bad fault rule '" + std::string(text) + "': ";
            const std::string_view message = e.what();
            check(named.find('\0') != named.npos ? message == named.substr(0, named.find('\0'))
                                                 : message.starts_with(named),
                  "a refusal that does not name the rule");
        }
    }
    standin::shadowed_rules(rules);
    standin::rule_list list(rules);
    list.choose(request_path);
    list.reset();
    return 0;
}
