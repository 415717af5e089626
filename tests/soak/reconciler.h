// Each sale as its client saw it end, against what the register recorded:
// an acknowledged sale exactly once, a flagged one at most once, any other
// never; and nothing recorded that no client sent.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sale_ledger.h"

namespace orvo::soak {

struct outcome_counts {
    std::uint64_t acknowledged = 0;
    std::uint64_t flagged = 0;
    std::uint64_t failed = 0;
};

struct sale_problem {
    sale_entry sale;
    int recorded = 0;  // how often its print text was recorded
};

struct reconciliation {
    outcome_counts total;
    std::map<client_kind, outcome_counts> by_client;
    std::vector<sale_problem> lost;       // acknowledged, never recorded
    std::vector<sale_problem> doubled;    // recorded more than once, whatever its outcome
    std::vector<sale_problem> unflagged;  // neither acknowledged nor flagged, yet recorded
    std::vector<std::string> unknown;     // recorded, but sent by no client

    bool passed() const {
        return lost.empty() && doubled.empty() && unflagged.empty() && unknown.empty();
    }
};

// recorded: the print text of every transaction. Empty ones are the
// stand-in's example sales; every sale of the soak carries a text.
reconciliation reconcile(const std::vector<sale_entry>& sales,
                         const std::vector<std::string>& recorded);

}  // namespace orvo::soak
