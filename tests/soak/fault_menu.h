// The stand-in's faults a run may switch to, and a rule set drawn from
// them at random.
#pragma once

#include <string>
#include <vector>

#include "seeded_random.h"

namespace orvo::soak {

// Every kind the soak uses: refuse, status, delay, silent, reset, cut,
// close, chunked, drip.
const std::vector<std::string>& all_fault_kinds();

class fault_menu {
public:
    // Throws std::invalid_argument naming a kind not among all_fault_kinds().
    explicit fault_menu(std::vector<std::string> kinds);

    // One or two rules (PATH=KIND[:ARG]), most on the sale's path; none at
    // all now and then, so that plain answers come too.
    std::vector<std::string> draw(seeded_random& random) const;

    const std::vector<std::string>& kinds() const { return kinds_; }

private:
    std::vector<std::string> kinds_;
};

}  // namespace orvo::soak
