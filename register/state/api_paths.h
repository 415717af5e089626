// The ten paths of the register's web API, found in a request's target: the
// client's own table of operations (orvo::kOperations) says what they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <orvo/orvo.h>

namespace orvo::standin {

struct route {
    orvo::operation what;
    std::uint64_t number = 0;  // the shift or the transaction
    std::string path;          // without the leading "/": "dump/table/shifts/5/sales"
};

// Shift and transaction numbers: digits, at most this many.
inline constexpr std::size_t kMaxNumberDigits = 18;

// The target's path (a query dropped) when it is one of the ten, "/api" and
// "/api/" both the sale's ("api/" its path); a number is digits only.
std::optional<route> find_route(std::string_view target);

// The target without its query and leading "/", for paths outside the ten.
std::string_view bare_path(std::string_view target);

}  // namespace orvo::standin
