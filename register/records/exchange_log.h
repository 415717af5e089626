// One line per exchange on standard output, written when it ends: its start
// time, peer, method, path, status, bytes, duration, a refusal's code,
// whether the key matched, the fault; then a recorded sale's receipt as the
// printer prints it. Each goes out at once, through the line output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/exchange_record.h"
#include "records/line_output.h"

namespace orvo::standin {

class exchange_log {
public:
    exchange_log(line_output& out, bool quiet) : out_(out), quiet_(quiet) {}

    void listening(const std::string& url);
    void exchange(const exchange_record& record);
    void stopped();

private:
    line_output& out_;
    bool quiet_;
    std::uint64_t exchanges_ = 0;
};

// Begins each line of a receipt, which so cannot be taken for an exchange's
// line (those begin with their time).
inline constexpr std::string_view kReceiptMark = "  | ";

// A print text's lines, split at its CR LF, each after kReceiptMark; the
// characters that would drive the terminal or reorder the line shown as "?",
// as they are in the exchange's line.
std::string receipt_lines(std::string_view print);

}  // namespace orvo::standin
