#include "fault_menu.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace orvo::soak {
namespace {

// The paths the soak's reads take beside the sale's.
const std::vector<std::string> kReadPaths = {"apicheck", "dump/table/items",
                                             "dump/table/shifts/*/sales", "dump/transaction/*"};
// -2: another sale is being registered; the rest are the stand-in's other
// codes and one that no table explains.
const std::vector<std::string> kRefusals = {"-2", "-2", "-1", "-7", "-9", "-10", "-17"};

std::string path(seeded_random& random) {
    const int roll = random.between(1, 20);
    if (roll <= 12) return "api/";
    if (roll <= 17) return "*";
    return random.pick(kReadPaths);
}

std::string seconds(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Delays and drips stay within seconds: the stops and limits the clients
// draw (at most 3 s) end them, well before the client's 60 s idle bound.
std::string kind_with_argument(const std::string& kind, seeded_random& random) {
    if (kind == "refuse") return "refuse:" + random.pick(kRefusals);
    if (kind == "status") return random.chance(0.8) ? "status:500" : "status:503";
    if (kind == "delay") return "delay:" + seconds(random.real(0.01, 3.0));
    if (kind == "chunked")
        return random.chance(0.5) ? "chunked" : "chunked:" + std::to_string(random.between(1, 16));
    if (kind == "drip") return "drip:" + std::to_string(random.between(40, 2000));
    return kind;
}

}  // namespace

const std::vector<std::string>& all_fault_kinds() {
    static const std::vector<std::string> kinds = {"refuse", "status", "delay",   "silent", "reset",
                                                   "cut",    "close",  "chunked", "drip"};
    return kinds;
}

fault_menu::fault_menu(std::vector<std::string> kinds) : kinds_(std::move(kinds)) {
    const auto& known = all_fault_kinds();
    for (const std::string& kind : kinds_)
        if (std::find(known.begin(), known.end(), kind) == known.end())
            throw std::invalid_argument("unknown fault kind '" + kind + "'");
}

std::vector<std::string> fault_menu::draw(seeded_random& random) const {
    std::vector<std::string> rules;
    if (kinds_.empty() || random.chance(0.2)) return rules;
    const int count = random.chance(0.7) ? 1 : 2;
    for (int i = 0; i < count; ++i)
        rules.push_back(path(random) + "=" + kind_with_argument(random.pick(kinds_), random));
    return rules;
}

}  // namespace orvo::soak
