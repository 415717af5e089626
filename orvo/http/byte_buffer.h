// Bytes in one malloc'd block. It grows with realloc, which moves a large
// block by remapping its pages: an answer of unknown size costs its pages
// once, not once per doubling.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace orvo::detail {

class byte_buffer {
public:
    byte_buffer() = default;
    ~byte_buffer();
    byte_buffer(byte_buffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    byte_buffer& operator=(byte_buffer&& other) noexcept;
    byte_buffer(const byte_buffer&) = delete;
    byte_buffer& operator=(const byte_buffer&) = delete;

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view(std::size_t pos, std::size_t count) const { return {data_ + pos, count}; }

    // Capacity of at least n bytes; the new room is left untouched.
    void reserve(std::size_t n);
    void assign(std::string_view bytes);

    // The room after size(): written by a read, then taken in by commit.
    char* room() { return data_ + size_; }
    std::size_t room_size() const { return capacity_ - size_; }
    void commit(std::size_t n) { size_ += n; }
    // Drops the bytes from n on.
    void truncate(std::size_t n) { size_ = n; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace orvo::detail
