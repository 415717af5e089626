// What the soak prints: the details of what went wrong, a few cases each,
// with the client and the fault rules in force; the counts by client; and
// last the one line with the counts and the memory figures.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fault_switcher.h"
#include "memory_sampler.h"
#include "reconciler.h"

namespace orvo::soak {

struct run_facts {
    std::uint64_t seed = 0;
    std::chrono::seconds length{};
    std::vector<std::string> faults;
    std::uint64_t reads = 0;
    std::vector<std::string> hung;  // child processes that had to be killed
    std::vector<memory_figure> memory;
};

bool passed(const reconciliation& r, const run_facts& facts);

void print_details(std::ostream& out, const reconciliation& r, const run_facts& facts,
                   const fault_switcher& faults);
std::string by_client_line(const reconciliation& r);
std::string summary_line(const reconciliation& r, const run_facts& facts);

}  // namespace orvo::soak
