// One request read from its bytes as they come, within the bounds of a
// head and a body: no sockets, so that a fuzzer drives it as a session does.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "session/exchange.h"

namespace orvo::standin {

// A request's head (request line, header lines, the empty line) and body may
// hold this much; one byte more is refused.
inline constexpr std::size_t kHeadLimit = 16 * 1024;
inline constexpr std::size_t kBodyLimit = 1024 * 1024;

class request_reader {
public:
    enum class state {
        more,     // not whole yet
        whole,    // read to its end
        refused,  // no HTTP, past a bound, or cut short
        none,     // the client ended before sending a byte
    };

    request_reader();

    // Takes the bytes that came; bytes after a whole request are counted,
    // not read.
    state put(std::string_view bytes);
    // The client sends no more.
    state end();
    // True once, when the head asks for "100 Continue" before its body.
    bool wants_continue();
    // What was read: the whole request, or what of it a refusal can name.
    // Views into the reader, valid while it lives.
    request read() const;
    std::size_t bytes_after() const { return bytes_after_; }

private:
    void parse();
    void refuse() { state_ = state::refused; }

    boost::beast::flat_buffer buffer_;
    boost::beast::http::request_parser<boost::beast::http::string_body> parser_;
    state state_ = state::more;
    std::size_t received_ = 0;
    std::size_t head_bytes_ = 0;  // taken by the parser before its head ended
    std::size_t bytes_after_ = 0;
    bool continue_told_ = false;
};

}  // namespace orvo::standin
