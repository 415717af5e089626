// The answers the benchmarks are served.
#pragma once

#include <cstddef>
#include <string>

namespace orvo::bench {

constexpr std::size_t kLargeBody = 10u << 20;

enum class framing { content_length, chunked, to_close };

// UTF-8 text with Cyrillic, cut at a character boundary near size bytes.
std::string cyrillic_text(std::size_t size);
// Latin text, one byte per character.
std::string latin_text(std::size_t size);

// Chunked answers come in chunks of chunk_size bytes (whole characters).
std::string make_answer(const std::string& content_type, const std::string& body, framing how,
                        std::size_t chunk_size = 64 * 1024);

}  // namespace orvo::bench
