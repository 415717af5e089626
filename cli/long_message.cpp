/*
 * Shortens a long UTF-8 text by cutting out its middle, counting code points instead of bytes so
 * that the cuts fall between characters.
 */
#include "long_message.h"

namespace orvo::cli {
namespace {

// Continuation bytes have the form 10xxxxxx, so a byte of another form begins a character.
bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Byte offset where character number count begins, or the text's size.
std::size_t offset_of(std::string_view utf8, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (starts_character(utf8[i]) && seen++ == count) return i;
    return utf8.size();
}

std::size_t characters(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8) count += starts_character(byte) ? 1 : 0;
    return count;
}

}  // namespace

std::string beginning_and_end(std::string_view utf8, std::size_t limit) {
    const std::size_t length = characters(utf8);
    if (length <= limit) return std::string(utf8);
    // With a limit of 2000, a text of 2500 characters keeps numbers 0 to 999 and 1500 to 2499. An
    // odd limit rounds down: 5 keeps two from each end.
    const std::size_t half = limit / 2;
    return std::string(utf8.substr(0, offset_of(utf8, half))) + "…" +
           std::string(utf8.substr(offset_of(utf8, length - half)));
}

}  // namespace orvo::cli
