#include "fault_switcher.h"

#include <orvo/orvo.h>

#include <algorithm>
#include <stdexcept>

#include "pause.h"
#include "stop_timer.h"

namespace orvo::soak {
namespace {

using namespace std::chrono_literals;

// Long enough for most sales to meet a rule set whole, short enough to
// switch a hundred times in two minutes.
constexpr int kShortestHoldMs = 200;
constexpr int kLongestHoldMs = 2000;
// The stand-in answers its control path at once, whatever the rules say.
constexpr auto kControlLimit = 10s;

// An empty set gets the same text as the history's first entry, so rules_between() shows the two
// as one.
std::string joined(const std::vector<std::string>& rules) {
    if (rules.empty()) return "(none)";
    std::string out;
    for (const std::string& rule : rules) out += (out.empty() ? "" : ", ") + rule;
    return out;
}

}  // namespace

fault_switcher::fault_switcher(register_target target, fault_menu menu, std::uint64_t seed)
    : target_(std::move(target)), menu_(std::move(menu)), random_(seed, 0) {}

void fault_switcher::run(std::stop_token end) {
    while (!end.stop_requested()) {
        put_in_force(menu_.draw(random_));
        pause_for(end, random_.millis(kShortestHoldMs, kLongestHoldMs));
    }
    clear();
}

void fault_switcher::clear() { put_in_force({}); }

void fault_switcher::put_in_force(const std::vector<std::string>& rules) {
    {
        std::lock_guard lock(mutex_);
        history_.push_back(joined(rules));
        started_ = history_.size() - 1;
    }
    std::vector<orvo::text> fields;
    for (const std::string& rule : rules) fields.push_back(u"rule=" + register_target::wide(rule));
    int status = -1;
    orvo::observer watch;
    watch.head_received = [&status](const orvo::answer_head& head) { status = head.status; };
    std::stop_source stop;
    const stop_timer limit(stop,
                           std::chrono::duration_cast<std::chrono::milliseconds>(kControlLimit));
    orvo::post_request(
        orvo::base_url(register_target::wide(target_.host), register_target::wide(target_.port)) +
            u"_faults",
        fields, stop.get_token(), watch);
    if (status != 200) throw std::runtime_error("the stand-in refused the rules " + joined(rules));
    // Not reached on a throw, so the range still starts at the last set confirmed.
    done_ = started_.load();
}

std::vector<std::string> fault_switcher::rules_between(std::uint64_t from, std::uint64_t to) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> sets;
    // The history starts with one entry and only grows, so size() - 1 cannot wrap. With (none), A,
    // (none) the range 0 to 2 gives two sets, (none) and A.
    for (std::uint64_t g = from; g <= std::min<std::uint64_t>(to, history_.size() - 1); ++g) {
        const std::string& set = history_[g];
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    }
    return sets;
}

}  // namespace orvo::soak
