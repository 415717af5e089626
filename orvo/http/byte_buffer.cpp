/*
 * Owns one malloc'd block that reserve grows and assign refills from the front; moving hands the
 * block over and leaves the source empty.
 */
#include "byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace orvo::detail {

byte_buffer::~byte_buffer() { std::free(data_); }

byte_buffer& byte_buffer::operator=(byte_buffer&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void byte_buffer::reserve(std::size_t n) {
    if (n <= capacity_) return;
    // A failed realloc leaves the old block valid, so the members change only after the check.
    void* grown = std::realloc(data_, n);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = n;
}

void byte_buffer::assign(std::string_view bytes) {
    reserve(bytes.size());
    // An empty view may hold a null pointer, which memcpy must not get.
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
    size_ = bytes.size();
}

}  // namespace orvo::detail
