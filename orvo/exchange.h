#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace orvo::detail {

// Longest wait for the next byte of an answer.
constexpr std::chrono::milliseconds kIdleTimeout{60'000};

std::u16string exchange(const std::u16string& address,
                        const std::vector<std::u16string>& fields,
                        std::chrono::milliseconds idle_timeout);

}  // namespace orvo::detail
