// A paced delivery's schedule: its first byte at once, then rate bytes a
// second, whatever the rate, counted from its start so that a late wake-up
// catches up.
#pragma once

#include <chrono>
#include <cstdint>

namespace orvo::standin {

// The shortest wait between two writes of a fast pace.
inline constexpr std::chrono::milliseconds kShortestPaceWait{10};

// Bytes due once elapsed has passed since the start.
constexpr std::uint64_t due_bytes(std::uint64_t rate, std::chrono::nanoseconds elapsed) {
    constexpr std::uint64_t kNano = 1'000'000'000;
    const auto ns = static_cast<std::uint64_t>(elapsed.count());
    // Whole seconds apart, so that a long drip at a high rate cannot overflow.
    return 1 + ns / kNano * rate + ns % kNano * rate / kNano;
}

// When, after the start, the byte after sent is due.
constexpr std::chrono::nanoseconds next_due(std::uint64_t rate, std::uint64_t sent) {
    constexpr std::uint64_t kNano = 1'000'000'000;
    // The least time t with due_bytes(rate, t) > sent.
    const std::uint64_t whole = sent / rate;
    const std::uint64_t part = sent % rate;
    return std::chrono::nanoseconds(whole * kNano + (part * kNano + rate - 1) / rate);
}

}  // namespace orvo::standin
