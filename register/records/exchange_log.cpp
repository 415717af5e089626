#include "records/exchange_log.h"

#include "state/clock_text.h"
#include "state/json_text.h"

namespace orvo::standin {
namespace {

std::string shown(std::string_view text) {
    std::string out = valid_utf8(text);
    for (char& c : out)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) c = '?';
    return out;
}

}  // namespace

std::string receipt_lines(std::string_view print) {
    std::string out;
    for (;;) {
        const auto end = print.find("\r\n");
        out += shown(print.substr(0, end));
        out += '\n';
        if (end == print.npos) return out;
        print.remove_prefix(end + 2);
    }
}

void exchange_log::line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

void exchange_log::listening(const std::string& url) { line("Listening on " + url + "\n"); }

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
    line(text);
}

void exchange_log::stopped() {
    line("Stopped after " + std::to_string(exchanges_) +
         (exchanges_ == 1 ? " exchange\n" : " exchanges\n"));
}

}  // namespace orvo::standin
