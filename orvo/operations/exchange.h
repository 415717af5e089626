// One request from address and fields to response text: the work behind
// post_request, with the knobs that tests and callers need.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include <orvo/orvo.h>

#include "platform/host_lookup.h"

namespace orvo::detail {

// Longest wait for the next byte of an answer.
constexpr std::chrono::milliseconds kIdleTimeout{60'000};

struct exchange_options {
    std::chrono::milliseconds idle_timeout = kIdleTimeout;
    std::stop_token stop;
    const observer* watch = nullptr;
    const text_pieces* pieces = nullptr;
    name_lookup lookup = ::getaddrinfo;
};

std::u16string exchange(const std::u16string& address, const std::vector<std::u16string>& fields,
                        const exchange_options& options);

}  // namespace orvo::detail
