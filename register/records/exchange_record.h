// What happened in one exchange, for the line on standard output and the journal.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "http/form_decoding.h"

namespace orvo::standin {

// forwarded: while recording, it went on to the register, which checks it.
enum class key_check { missing, matched, wrong, forwarded };

inline const char* key_text(key_check key) {
    switch (key) {
    case key_check::matched: return "matched";
    case key_check::wrong: return "wrong";
    case key_check::forwarded: return "forwarded";
    case key_check::missing: break;
    }
    return "missing";
}

struct exchange_record {
    std::chrono::system_clock::time_point time;      // when the request was whole
    std::chrono::steady_clock::duration duration{};  // from then to the exchange's end
    std::string peer;                                // "127.0.0.1:50312", "[::1]:50312"
    std::string method;                              // empty when the request was no HTTP
    std::string target;
    std::vector<orvo::detail::form_field> fields;
    std::optional<unsigned> status;      // none when no answer went out
    std::uint64_t bytes = 0;             // of the answer, as sent
    std::string fault;                   // the rule applied, as given, if any
    std::optional<std::string> code;     // a refusal's code, when one went out
    key_check key = key_check::missing;  // never the key itself
    std::optional<std::string> receipt;
    std::optional<std::string> recording;  // with --record-from: how it fared
};

}  // namespace orvo::standin
