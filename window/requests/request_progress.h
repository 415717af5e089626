// How far a request has come: written by its worker through the observer,
// read by the window's timer. Each value stands alone, so plain atomics hand
// them over.
#pragma once

#include <orvo/orvo.h>

#include <atomic>
#include <cstdint>
#include <limits>

struct request_progress {
    enum stage : int { connecting, sent, answering };
    static constexpr std::uint64_t unknown = std::numeric_limits<std::uint64_t>::max();

    std::atomic<int> reached{connecting};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> total{unknown};  // the answer's Content-Length

    // Callbacks that record into this; it must outlive the call they watch.
    orvo::observer observer() {
        orvo::observer watch;
        watch.request_sent = [this](std::string_view) { reached = sent; };
        watch.head_received = [this](const orvo::answer_head&) { reached = answering; };
        watch.body_progress = [this](std::uint64_t bytes, std::optional<std::uint64_t> length) {
            received = bytes;
            total = length.value_or(unknown);
        };
        return watch;
    }
};
