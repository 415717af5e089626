#include "output.h"

#include <algorithm>
#include <string>
#include <system_error>

#include <orvo/common/utf8.h>

namespace orvo::cli {

using common::encode_utf8;

namespace {

// UTF-8 is made a slice at a time, so a text of any size needs little memory.
constexpr std::size_t kSlice = 64 * 1024;

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool is_line_break(char16_t c) { return c == u'\n' || c == u'\r'; }

std::string with_lf_breaks(std::string_view message) {
    std::string shown;
    shown.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
        shown += message[i];
    }
    return shown;
}

}  // namespace

void response_writer::write(std::u16string_view piece) {
    if (piece.empty()) return;
    last_ = piece.back();
    while (!piece.empty()) {
        if (pending_ != 0) {
            // A high surrogate without its low one goes alone, as it would in one piece.
            const char16_t pair[2] = {pending_, piece.front()};
            const bool paired = is_low_surrogate(piece.front());
            pending_ = 0;
            write_whole_characters({pair, paired ? 2u : 1u});
            if (paired) piece.remove_prefix(1);
            continue;
        }
        std::size_t size = std::min(piece.size(), kSlice);
        const bool split_pair = is_high_surrogate(piece[size - 1]);
        if (split_pair) pending_ = piece[--size];
        if (size > 0) write_whole_characters(piece.substr(0, size));
        piece.remove_prefix(split_pair ? size + 1 : size);
    }
}

void response_writer::finish() {
    if (pending_ != 0) {
        const char16_t lone = pending_;
        pending_ = 0;
        write_whole_characters({&lone, 1});
    }
    if (out_.terminal() && !is_line_break(last_)) out_.write("\n");
}

void response_writer::write_whole_characters(std::u16string_view units) {
    out_.write(encode_utf8(units));
}

void report(const standard_stream& err, std::string_view message) {
    // Standard error may be gone too; there is no one left to tell.
    try {
        err.write("orvo: " + with_lf_breaks(message) + "\n");
    } catch (const std::system_error&) {
    }
}

void report_usage_error(const standard_stream& err, std::string_view message,
                        std::string_view command) {
    const std::string help =
        command.empty() ? "orvo --help" : "orvo " + std::string(command) + " --help";
    report(err, std::string(message) + "\nTry '" + help + "' for more information.");
}

}  // namespace orvo::cli
