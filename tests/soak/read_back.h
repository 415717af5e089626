// What the stand-in recorded, read back through the library once the
// faults are cleared: the print text of every transaction.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register_target.h"

namespace orvo::soak {

// Each transaction from the first until one the register does not know
// (its numbers follow one another); an example sale's empty text included.
// Throws when a read fails.
std::vector<std::string> read_recorded_prints(const register_target& target);

// The "print" member of a transaction's JSON, its escapes undone.
std::optional<std::string> print_of(std::string_view transaction_json);

}  // namespace orvo::soak
