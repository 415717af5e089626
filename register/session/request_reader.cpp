#include "session/request_reader.h"

#include <algorithm>
#include <cstring>

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

namespace orvo::standin {
namespace {

namespace http = boost::beast::http;

// Room for the head and the body's pieces as they pass into the parser.
constexpr std::size_t kBufferLimit = 64 * 1024;

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

request_reader::request_reader() : buffer_(kBufferLimit) {
    // Beast bounds the request line and the header lines apart; the head as
    // a whole is counted in parse.
    parser_.header_limit(static_cast<std::uint32_t>(kHeadLimit));
    parser_.body_limit(kBodyLimit);
}

request_reader::state request_reader::put(std::string_view bytes) {
    received_ += bytes.size();
    while (state_ == state::more && !bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), buffer_.max_size() - buffer_.size());
        if (n == 0) {  // a chunk's line longer than the buffer
            refuse();
            break;
        }
        const auto space = buffer_.prepare(n);
        std::memcpy(space.data(), bytes.data(), n);
        buffer_.commit(n);
        bytes.remove_prefix(n);
        parse();
    }
    if (state_ == state::whole) bytes_after_ += bytes.size() + buffer_.size();
    if (state_ == state::whole) buffer_.consume(buffer_.size());
    return state_;
}

request_reader::state request_reader::end() {
    if (state_ == state::more) state_ = received_ == 0 ? state::none : state::refused;
    return state_;
}

void request_reader::parse() {
    for (;;) {
        const bool in_head = !parser_.is_header_done();
        boost::system::error_code ec;
        const std::size_t used = parser_.put(buffer_.data(), ec);
        buffer_.consume(used);
        if (in_head) head_bytes_ += used;
        if (ec && ec != http::error::need_more) return refuse();
        // Until the head ends, every byte received is the head's.
        const std::size_t head =
            parser_.is_header_done() ? head_bytes_ : head_bytes_ + buffer_.size();
        if (head > kHeadLimit) return refuse();
        if (parser_.is_done()) {
            state_ = state::whole;
            return;
        }
        if (used == 0 || buffer_.size() == 0) return;
    }
}

bool request_reader::wants_continue() {
    if (continue_told_ || state_ != state::more || !parser_.is_header_done()) return false;
    continue_told_ = true;
    return boost::beast::iequals(parser_.get()[http::field::expect], "100-continue");
}

request request_reader::read() const {
    if (!parser_.is_header_done()) return {};
    const auto& message = parser_.get();
    return {view(message.method_string()), view(message.target()),
            state_ == state::whole ? std::string_view(message.body()) : std::string_view()};
}

}  // namespace orvo::standin
