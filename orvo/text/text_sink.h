// Where decoded text goes: one whole text, or pieces of a bounded size
// handed on as they fill, so that a large answer is never held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvo::detail {

// Code units of one piece; a piece may hold one more, the first half of a
// surrogate pair carried over from the last.
constexpr std::size_t kPieceUnits = 64 * 1024;

class text_sink {
public:
    using piece_handler = std::function<void(std::u16string_view piece)>;

    // Gathers one whole text.
    text_sink() = default;
    // Hands the text to piece in order, never empty and never between the
    // halves of a surrogate pair; piece_units is at least 4.
    explicit text_sink(piece_handler piece, std::size_t piece_units = kPieceUnits);

    bool hands_on_pieces() const { return static_cast<bool>(piece_); }
    // The most that room() may be asked for at once.
    std::size_t max_room() const { return piece_ ? piece_units_ : SIZE_MAX; }
    // At least n writable units after the text so far; commit(k) takes the
    // first k of them in.
    char16_t* room(std::size_t n);
    void commit(std::size_t n) { used_ += n; }

    void append(std::u16string_view text);

    // The whole text; with pieces, hands over the rest and returns nothing.
    std::u16string finish();

private:
    void hand_over();

    piece_handler piece_;
    std::size_t piece_units_ = kPieceUnits;
    std::u16string buffer_;
    std::size_t used_ = 0;
};

}  // namespace orvo::detail
