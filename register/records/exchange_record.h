// What happened in one exchange, for the line on standard output and the journal.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "form_decoding.h"

namespace orvo::standin {

struct exchange_record {
    std::chrono::system_clock::time_point time;  // when the request was whole
    std::string peer;                            // "127.0.0.1:50312", "[::1]:50312"
    std::string method;                          // empty when the request was no HTTP
    std::string target;
    std::vector<orvo::detail::form_field> fields;
    std::optional<unsigned> status;  // none when no answer went out
    std::uint64_t bytes = 0;         // of the answer, as sent
    std::string fault;               // the rule applied, if any
    std::optional<std::string> receipt;
};

}  // namespace orvo::standin
