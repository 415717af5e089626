// The soak's random choices, repeatable from its seed: each client draws
// from a stream of its own, so one client's draws never shift another's.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace orvo::soak {

class seeded_random {
public:
    // stream tells the soak's parts apart under one seed.
    seeded_random(std::uint64_t seed, std::uint64_t stream) : engine_(mix(seed, stream)) {}

    // From low to high, both included.
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(engine_);
    }
    double real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(engine_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }
    std::chrono::milliseconds millis(int low, int high) {
        return std::chrono::milliseconds(between(low, high));
    }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(between(0, static_cast<int>(from.size()) - 1))];
    }

private:
    // splitmix64: nearby seeds and streams still start far apart.
    static std::uint64_t mix(std::uint64_t seed, std::uint64_t stream) {
        std::uint64_t z = seed + (stream + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::mt19937_64 engine_;
};

}  // namespace orvo::soak
