/*
 * Tallies the recorded texts, then lets each sale claim the count of its own text and judges that
 * count by the sale's outcome. Claimed texts leave the tally, so a second pass over the records
 * finds the unknown ones.
 */
#include "reconciler.h"

#include <unordered_map>

namespace orvo::soak {
namespace {

void count(outcome_counts& counts, outcome seen) {
    switch (seen) {
    case outcome::acknowledged: ++counts.acknowledged; break;
    case outcome::flagged: ++counts.flagged; break;
    case outcome::failed: ++counts.failed; break;
    }
}

}  // namespace

reconciliation reconcile(const std::vector<sale_entry>& sales,
                         const std::vector<std::string>& recorded) {
    std::unordered_map<std::string, int> times;
    for (const std::string& print : recorded)
        if (!print.empty()) ++times[print];

    reconciliation r;
    for (const sale_entry& sale : sales) {
        count(r.total, sale.seen);
        // Creates the client's counts on first use; a kind without sales has no entry.
        count(r.by_client[sale.client], sale.seen);
        const auto found = times.find(sale.print);
        const int n = found == times.end() ? 0 : found->second;
        // A second sale with the same text would find 0 records, so texts must be unique.
        if (found != times.end()) times.erase(found);
        if (n > 1) r.doubled.push_back({sale, n});
        if (sale.seen == outcome::acknowledged && n == 0) r.lost.push_back({sale, n});
        if (sale.seen == outcome::failed && n > 0) r.unflagged.push_back({sale, n});
    }
    // What is left was sent by no client the soak knows.
    for (const std::string& print : recorded)
        if (!print.empty() && times.count(print)) r.unknown.push_back(print);
    return r;
}

}  // namespace orvo::soak
