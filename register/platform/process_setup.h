// What the stand-in asks of its process before it serves.
#pragma once

#include <cstdint>
#include <optional>

namespace orvo::standin {

// A client gone before its answer is an error of that write, not a signal
// that ends the program.
void ignore_broken_pipes();

// Many idle clients each hold a descriptor: takes all the system allows, the
// soft limit raised to the hard one. The limit then, none when there is none.
std::optional<std::uint64_t> raise_descriptor_limit();

}  // namespace orvo::standin
