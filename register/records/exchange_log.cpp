#include "records/exchange_log.h"

#include <utility>

#include "state/clock_text.h"
#include "state/json_text.h"

namespace orvo::standin {
namespace {

// Characters that drive a terminal or change the order in which it shows a
// line: the C0 and C1 controls but TAB, DEL, the bidirectional marks,
// embeddings, overrides and isolates, and the line and paragraph separators.
bool unsafe(char32_t c) {
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The code point that starts at text[i] of valid UTF-8, and its length.
std::pair<char32_t, std::size_t> code_point(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (byte(k) & 0x3F);
    return {c, length};
}

std::string shown(std::string_view text) {
    const std::string valid = valid_utf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        const auto [c, length] = code_point(valid, i);
        if (unsafe(c))
            out += '?';
        else
            out.append(valid, i, length);
        i += length;
    }
    return out;
}

}  // namespace

std::string receipt_lines(std::string_view print) {
    std::string out;
    for (;;) {
        const auto end = print.find("\r\n");
        out += kReceiptMark;
        out += shown(print.substr(0, end));
        out += '\n';
        if (end == print.npos) return out;
        print.remove_prefix(end + 2);
    }
}

void exchange_log::listening(const std::string& url) {
    out_.write_first("Listening on " + url + "\n");
}

void exchange_log::exchange(const exchange_record& record) {
    ++exchanges_;
    if (quiet_) return;
    std::string text = local_clock_time(record.time) + " " + record.peer + " " +
                       (record.method.empty() ? "-" : shown(record.method)) + " " +
                       (record.target.empty() ? "-" : shown(record.target)) + " " +
                       (record.status ? std::to_string(*record.status) : "-") + " " +
                       std::to_string(record.bytes) + " bytes in " + seconds_text(record.duration) +
                       " s";
    if (record.code) text += ", code " + shown(*record.code);
    text += std::string(", key ") + key_text(record.key);
    if (!record.fault.empty()) text += " [fault " + shown(record.fault) + "]";
    if (record.recording) text += " [" + shown(*record.recording) + "]";
    text += '\n';
    if (record.receipt) text += receipt_lines(*record.receipt);
    out_.write(std::move(text));
}

void exchange_log::stopped() {
    out_.write_last("Stopped after " + std::to_string(exchanges_) +
                    (exchanges_ == 1 ? " exchange\n" : " exchanges\n"));
}

}  // namespace orvo::standin
