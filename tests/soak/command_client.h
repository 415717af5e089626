// A client through the program orvo, on a thread of its own: one process
// per sale or read, given a --max-time or ended by Ctrl-C (SIGINT) at a
// random moment; each run's peak resident size goes to the memory figures.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

#include "fault_switcher.h"
#include "memory_sampler.h"
#include "register_target.h"
#include "sale_ledger.h"

namespace orvo::soak {

// Until end; number tells the clients apart in the print texts.
void run_command_client(int number, const std::string& program, const register_target& target,
                        sale_ledger& ledger, const fault_switcher& faults, memory_sampler& memory,
                        std::uint64_t seed, std::stop_token end);

}  // namespace orvo::soak
