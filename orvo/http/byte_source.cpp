/*
 * Plays back stored pieces through read; piece_ and offset_ mark the next byte between calls.
 */
#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace orvo::detail {

// A limit of 0 becomes 1, since a read of 0 bytes would mean a closed peer.
memory_source::memory_source(std::string_view bytes, std::size_t max_read)
    : pieces_{std::string(bytes)}, max_read_(max_read == 0 ? 1 : max_read) {}

memory_source::memory_source(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}

std::size_t memory_source::read(char* buffer, std::size_t size) {
    // Empty pieces are skipped here, so they never look like the end.
    while (piece_ < pieces_.size() && offset_ == pieces_[piece_].size()) {
        ++piece_;
        offset_ = 0;
    }
    if (piece_ == pieces_.size() || size == 0) return 0;
    const std::string& piece = pieces_[piece_];
    const std::size_t n = std::min({size, max_read_, piece.size() - offset_});
    std::memcpy(buffer, piece.data() + offset_, n);
    offset_ += n;
    return n;
}

}  // namespace orvo::detail
