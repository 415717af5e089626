// A client of the library on a thread of its own: sales and reads through
// orvo::sale and the table calls, each with a stop token stopped at a random
// moment or by a time limit.
#pragma once

#include <cstdint>
#include <stop_token>

#include "fault_switcher.h"
#include "register_target.h"
#include "sale_ledger.h"

namespace orvo::soak {

// Until end; number tells the clients apart in the print texts.
void run_library_client(int number, const register_target& target, sale_ledger& ledger,
                        const fault_switcher& faults, std::uint64_t seed, std::stop_token end);

}  // namespace orvo::soak
