/*
 * Turns the outcome of a run into text: the cases and reasons behind a failure, then the counts.
 * For the faults a sale may have met it asks the fault_switcher for the rule sets between the
 * sale's rules_from and rules_to. pattern_of reduces these to a short key, by which cases are both
 * chosen for show and tallied. passed() gives the verdict that ends the summary line, and the
 * details repeat its tests on hung programs and memory to say what failed.
 */
#include "soak_report.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace orvo::soak {
namespace {

// Limits the sales shown under each heading, and the unknown texts too; the headings still give
// the full count.
constexpr std::size_t kCasesShown = 5;
constexpr std::size_t kTallyShown = 8;

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : between) + part;
    return out;
}

std::string counts(const outcome_counts& c) {
    return "acknowledged " + std::to_string(c.acknowledged) + ", flagged " +
           std::to_string(c.flagged) + ", failed " + std::to_string(c.failed);
}

// One decimal is kept: 1536 KiB gives "1.5".
std::string mib(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(kib) / 1024);
    return text;
}

// The rules can switch while a sale runs, so a sale has a span of rule sets, not one; " or " marks
// that any of them may have applied.
std::string rules_of(const sale_entry& sale, const fault_switcher& faults) {
    return joined(faults.rules_between(sale.rules_from, sale.rules_to), " or ");
}

// The kind of the first rule of a set that a sale meets ("api/" or "*"),
// "none" when no rule does.
std::string sale_fault(const std::string& rule_set) {
    // With "x=cut, *=delay:5" the first rule ends at 5 and is passed over, since "x" is no prefix
    // of a sale; the next starts at 7 and gives "delay", the text between '=' and ':'.
    std::size_t start = 0;
    while (start < rule_set.size()) {
        // The last rule has no ", " after it, so find gives npos and min brings that back to the
        // end of the text; start then lands past the end and the loop stops.
        const std::size_t end = std::min(rule_set.find(", ", start), rule_set.size());
        const std::string rule = rule_set.substr(start, end - start);
        const std::size_t eq = rule.find('=');
        if (eq != std::string::npos && (rule.substr(0, eq) == "api/" || rule.substr(0, eq) == "*"))
            return rule.substr(eq + 1, rule.find(':', eq) - eq - 1);
        start = end + 2;
    }
    return "none";
}

// The client and the faults its sale may have met, as "orvo, reset or none".
std::string pattern_of(const sale_entry& sale, const fault_switcher& faults) {
    // Each kind is kept once, in the order first met, so sets that differ only in rules a sale
    // does not meet give the same pattern.
    std::vector<std::string> kinds;
    for (const std::string& set : faults.rules_between(sale.rules_from, sale.rules_to)) {
        std::string kind = sale_fault(set);
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    return std::string(kind_name(sale.client)) + ", " + joined(kinds, " or ");
}

// A case of each pattern first, so that a few show every pattern there is.
std::vector<const sale_problem*> examples(const std::vector<sale_problem>& cases,
                                          const fault_switcher& faults) {
    // Holds pointers into cases, so the vector passed in must outlive the result and stay
    // unchanged.
    std::vector<const sale_problem*> chosen;
    std::vector<std::string> patterns;
    for (const sale_problem& p : cases) {
        if (chosen.size() == kCasesShown) return chosen;
        const std::string pattern = pattern_of(p.sale, faults);
        if (std::find(patterns.begin(), patterns.end(), pattern) != patterns.end()) continue;
        patterns.push_back(pattern);
        chosen.push_back(&p);
    }
    // Fills the places left with cases passed over above, in their own order. With patterns A A A
    // B A A B the first loop takes cases 1 and 4, and this one adds 2, 3 and 5. Comparing
    // addresses tells apart cases with equal contents.
    for (const sale_problem& p : cases) {
        if (chosen.size() == kCasesShown) break;
        if (std::find(chosen.begin(), chosen.end(), &p) == chosen.end()) chosen.push_back(&p);
    }
    return chosen;
}

void print_cases(std::ostream& out, const std::string& what, const std::vector<sale_problem>& cases,
                 const fault_switcher& faults) {
    if (cases.empty()) return;
    out << "soak: " << what << ": " << cases.size() << "\n";
    for (const sale_problem* p : examples(cases, faults)) {
        const sale_entry& sale = p->sale;
        out << "  " << sale.print << " (" << kind_name(sale.client) << ", "
            << outcome_name(sale.seen) << ", recorded " << p->recorded
            << "); rules: " << rules_of(sale, faults) << "; shown: " << sale.shown << "\n";
    }
    // Counts every case, not just those shown above, so the tally gives the true weight of each
    // pattern.
    std::map<std::string, int> tally;
    for (const sale_problem& p : cases) ++tally[pattern_of(p.sale, faults)];
    std::vector<std::pair<std::string, int>> ranked(tally.begin(), tally.end());
    // The map hands the patterns over sorted by name, and the stable sort keeps that order among
    // equal counts, so equal tallies print alike.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    out << "  by client and the sale's fault:";
    for (std::size_t i = 0; i < std::min(ranked.size(), kTallyShown); ++i)
        out << (i ? "; " : " ") << ranked[i].first << ": " << ranked[i].second;
    if (ranked.size() > kTallyShown) out << "; ...";
    out << "\n";
}

}  // namespace

// Clean counts are not enough: one killed program or one memory figure that keeps growing fails
// the run. With no memory figures that test holds by itself.
bool passed(const reconciliation& r, const run_facts& facts) {
    const std::uint64_t sales = r.total.acknowledged + r.total.flagged + r.total.failed;
    return r.passed() && facts.hung.empty() &&
           std::none_of(facts.memory.begin(), facts.memory.end(),
                        [sales](const memory_figure& f) { return keeps_growing(f, sales); });
}

void print_details(std::ostream& out, const reconciliation& r, const run_facts& facts,
                   const fault_switcher& faults) {
    print_cases(out, "lost (acknowledged, not recorded)", r.lost, faults);
    print_cases(out, "doubled", r.doubled, faults);
    print_cases(out, "recorded but not flagged", r.unflagged, faults);
    if (!r.unknown.empty()) {
        out << "soak: recorded, sent by no client: " << r.unknown.size() << "\n";
        for (std::size_t i = 0; i < std::min(r.unknown.size(), kCasesShown); ++i)
            out << "  '" << r.unknown[i] << "'\n";
    }
    for (const std::string& run : facts.hung)
        out << "soak: killed, its limits did not end it: " << run << "\n";
    // The same sum as in passed(), so that the programs named here are exactly those whose memory
    // fails the run.
    const std::uint64_t sales = r.total.acknowledged + r.total.flagged + r.total.failed;
    for (const memory_figure& f : facts.memory)
        if (keeps_growing(f, sales))
            out << "soak: memory keeps growing: " << f.program << " " << mib(f.first_kib)
                << " MiB in the first minute, " << mib(f.last_kib) << " MiB in the last\n";
}

// The number after each client is the sum of its three outcomes, as in "6 (acknowledged 3, flagged
// 1, failed 2)".
std::string by_client_line(const reconciliation& r) {
    std::vector<std::string> parts;
    for (const auto& [kind, c] : r.by_client)
        parts.push_back(std::string(kind_name(kind)) + " " +
                        std::to_string(c.acknowledged + c.flagged + c.failed) + " (" + counts(c) +
                        ")");
    return "soak: sales by client: " + (parts.empty() ? std::string("none") : joined(parts, ", "));
}

// Memory is given for every program, growing or not. The line can end in FAILED with no sale lost
// or doubled, when a program hung or its memory grew; print_details names which.
std::string summary_line(const reconciliation& r, const run_facts& facts) {
    const outcome_counts& t = r.total;
    std::vector<std::string> memory;
    for (const memory_figure& f : facts.memory)
        memory.push_back(f.program + " " + mib(f.first_kib) + "/" + mib(f.last_kib) + " MiB");
    return "soak: seed " + std::to_string(facts.seed) + ", " +
           std::to_string(facts.length.count()) + " s, faults " +
           (facts.faults.empty() ? "none" : joined(facts.faults, ",")) + ": sales " +
           std::to_string(t.acknowledged + t.flagged + t.failed) + " (" + counts(t) + "), reads " +
           std::to_string(facts.reads) + "; lost " + std::to_string(r.lost.size()) + ", doubled " +
           std::to_string(r.doubled.size()) + ", recorded but not flagged " +
           std::to_string(r.unflagged.size()) + ", recorded unsent " +
           std::to_string(r.unknown.size()) +
           "; peak resident first/last minute: " + joined(memory, ", ") +
           (passed(r, facts) ? "; passed" : "; FAILED");
}

}  // namespace orvo::soak
