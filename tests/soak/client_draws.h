// What every client draws alike: a sale's sum and cash, a bad key now and
// then, the moment a stop comes, the pause between requests.
#pragma once

#include <chrono>
#include <string>

#include "seeded_random.h"

namespace orvo::soak {

struct sale_draw {
    std::string sum;  // kopecks
    std::string cash;
    bool wrong_key = false;
};

// Mostly a sale the register takes; a few refused for short cash or a bad key.
inline sale_draw draw_sale(seeded_random& random) {
    const int sum = random.between(1, 100000);
    const int cash =
        random.chance(0.04) ? random.between(0, sum - 1) : sum + random.between(0, 5000);
    return {std::to_string(sum), std::to_string(cash), random.chance(0.03)};
}

// A stop at a random moment, most often within the exchange's first
// milliseconds, or a time limit of up to 3 s. Never none: a silent or
// dripping stand-in is left within seconds, long before the client's own
// 60 s idle bound.
inline std::chrono::milliseconds draw_stop(seeded_random& random) {
    return random.chance(0.3) ? random.millis(0, 30) : random.millis(300, 3000);
}

// Paced to some fifty sales a second in all, so that two shared processors
// still leave the stand-in room and an hour's run keeps its memory figures
// telling.
inline std::chrono::milliseconds draw_pause(seeded_random& random) { return random.millis(20, 80); }

}  // namespace orvo::soak
