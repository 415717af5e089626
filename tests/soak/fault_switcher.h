// Switches the stand-in's fault rules at random moments through
// POST /_faults, and remembers each rule set it put in force, so that a
// sale gone wrong can name the rules it may have met.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "fault_menu.h"
#include "register_target.h"

namespace orvo::soak {

class fault_switcher {
public:
    fault_switcher(register_target target, fault_menu menu, std::uint64_t seed);

    // Switches until end, then clears the rules. Throws when the stand-in
    // refuses a rule set.
    void run(std::stop_token end);
    // Takes every rule away.
    void clear();

    // The rule sets are numbered as they are put in force, 0 the start
    // without rules. While a switch is under way, the stand-in may answer by
    // the set before it or by the new one: an exchange that began at
    // oldest_in_force() and ended at newest_in_force() met a set between.
    std::uint64_t oldest_in_force() const { return done_.load(); }
    std::uint64_t newest_in_force() const { return started_.load(); }
    // Those sets, each as "PATH=KIND, PATH=KIND".
    std::vector<std::string> rules_between(std::uint64_t from, std::uint64_t to) const;

private:
    void put_in_force(const std::vector<std::string>& rules);

    const register_target target_;
    const fault_menu menu_;
    seeded_random random_;
    mutable std::mutex mutex_;
    std::vector<std::string> history_{"(none)"};
    std::atomic<std::uint64_t> started_{0};
    std::atomic<std::uint64_t> done_{0};
};

}  // namespace orvo::soak
