// The soak's command line.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvo::soak {

class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The defaults in this text are written by hand and must follow those in soak_options, and the
// kinds those of all_fault_kinds().
inline constexpr std::string_view kUsage =
    "Usage: soak [--seconds N] [--seed N] [--faults KIND,...|none]\n"
    "            [--library N] [--command N] [--window 0|1]\n"
    "Runs orvo-register and clients of the library, of orvo and of the window\n"
    "at once for N seconds (default 120) while the stand-in's faults switch at\n"
    "random, then reconciles every sale with what the register recorded.\n"
    "Kinds: refuse, status, delay, silent, reset, cut, close, chunked, drip\n"
    "(default all). Clients: 3 of the library, 2 of orvo, the window.\n";

// read_options keeps length from 1 to 86400 seconds, the library and command clients from 0 to 16
// each, and the window at 0 or 1.
struct soak_options {
    std::chrono::seconds length{120};
    std::optional<std::uint64_t> seed;  // drawn when not given
    // Empty means no faults, as after "--faults none". read_options starts from every kind,
    // whereas a soak_options built directly starts with none.
    std::vector<std::string> faults;
    int library_clients = 3;
    int command_clients = 2;
    int window_clients = 1;
    bool help = false;
};

// Throws usage_error naming the option and what it was given.
soak_options read_options(const std::vector<std::string>& args);

}  // namespace orvo::soak
