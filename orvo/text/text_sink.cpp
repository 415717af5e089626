#include "text_sink.h"

#include <algorithm>
#include <utility>

#include "text.h"

namespace orvo::detail {

text_sink::text_sink(piece_handler piece, std::size_t piece_units)
    : piece_(std::move(piece)), piece_units_(std::max<std::size_t>(piece_units, 4)) {}

char16_t* text_sink::room(std::size_t n) {
    if (piece_) {
        if (used_ + n > buffer_.size()) hand_over();
        // One unit more for a carried-over surrogate half.
        if (buffer_.empty()) buffer_.resize(piece_units_ + 1);
    } else if (used_ + n > buffer_.size()) {
        buffer_.resize(std::max(used_ + n, buffer_.size() * 2));
    }
    return buffer_.data() + used_;
}

void text_sink::append(std::u16string_view text) {
    while (!text.empty()) {
        const std::size_t n = std::min(text.size(), max_room());
        std::copy_n(text.data(), n, room(n));
        commit(n);
        text.remove_prefix(n);
    }
}

void text_sink::hand_over() {
    std::size_t whole = used_;
    // A piece never ends inside a surrogate pair: its first half waits for
    // the next piece, so each piece can be converted on its own.
    if (whole > 0 && is_high_surrogate(buffer_[whole - 1])) --whole;
    if (whole == 0) return;
    piece_(std::u16string_view(buffer_.data(), whole));
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(whole),
              buffer_.begin() + static_cast<std::ptrdiff_t>(used_), buffer_.begin());
    used_ -= whole;
}

std::u16string text_sink::finish() {
    if (!piece_) {
        buffer_.resize(used_);
        used_ = 0;
        return std::exchange(buffer_, {});
    }
    hand_over();
    // A lone first half at the very end goes out as it is.
    if (used_ > 0) piece_(std::u16string_view(buffer_.data(), used_));
    used_ = 0;
    return {};
}

}  // namespace orvo::detail
