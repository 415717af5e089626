#include "session/session.h"

#include <array>
#include <chrono>

#include <boost/asio/buffer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

namespace orvo::standin {
namespace {

namespace net = boost::asio;
namespace http = boost::beast::http;
using namespace std::chrono_literals;

// Room for the head and the body's pieces as they pass into the parser.
constexpr std::size_t kBufferLimit = 64 * 1024;
constexpr std::size_t kReadSize = 8 * 1024;
// How long a closed answer waits for the client's end of the connection.
constexpr auto kLingerTime = 2s;
// curl waits a second for this before it sends a larger body.
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

bool is_http_error(boost::system::error_code ec) {
    return ec.category() == make_error_code(http::error::end_of_stream).category();
}

// Bytes [from, from + n) of the delivery, across its head and its body.
std::array<net::const_buffer, 2> slice(const delivery& d, std::size_t from, std::size_t n) {
    const std::string_view head = d.head;
    const std::string_view body = d.body ? std::string_view(*d.body) : std::string_view();
    const std::string_view in_head = head.substr(std::min(from, head.size()), n);
    const std::size_t body_from = from > head.size() ? from - head.size() : 0;
    const std::string_view in_body =
        body.substr(std::min(body_from, body.size()), n - in_head.size());
    return {net::buffer(in_head.data(), in_head.size()),
            net::buffer(in_body.data(), in_body.size())};
}

}  // namespace

void session_set::remove(session* s) {
    live_.erase(s);
    if (live_.empty() && when_empty_) std::exchange(when_empty_, nullptr)();
}

void session_set::stop(std::function<void()> when_empty) {
    when_empty_ = std::move(when_empty);
    if (live_.empty()) {
        std::exchange(when_empty_, nullptr)();
        return;
    }
    const std::vector<session*> now(live_.begin(), live_.end());
    for (session* s : now) s->stop_unless_answering();
}

session::session(net::ip::tcp::socket socket, const net::ip::tcp::endpoint& peer,
                 session_context& context)
    : socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      context_(context),
      peer_(peer),
      buffer_(kBufferLimit) {
    context_.sessions.add(this);
}

session::~session() { context_.sessions.remove(this); }

void session::start() {
    parser_.emplace();
    // Beast bounds the request line and the header lines apart; the head as
    // a whole is counted in on_head_bytes.
    parser_->header_limit(static_cast<std::uint32_t>(kHeadLimit));
    parser_->body_limit(kBodyLimit);
    read_head();
}

void session::read_head() {
    socket_.async_read_some(
        buffer_.prepare(kReadSize),
        [self = shared_from_this()](error_code ec, std::size_t n) { self->on_head_bytes(ec, n); });
}

void session::on_head_bytes(error_code ec, std::size_t n) {
    if (ec == net::error::eof && (head_bytes_ > 0 || buffer_.size() > 0))
        return on_read_failure(http::error::partial_message);
    if (ec) return close();
    buffer_.commit(n);
    error_code parse_ec;
    const std::size_t used = parser_->put(buffer_.data(), parse_ec);
    buffer_.consume(used);
    head_bytes_ += used;
    if (parse_ec && parse_ec != http::error::need_more) return on_read_failure(parse_ec);
    // Until the head ends, every byte received is the head's.
    const std::size_t head = parser_->is_header_done() ? head_bytes_ : head_bytes_ + buffer_.size();
    if (head > kHeadLimit) return on_read_failure(http::error::header_limit);
    if (!parser_->is_header_done()) return read_head();
    on_head();
}

void session::stop_unless_answering() {
    if (phase_ != phase::answering) close();
}

void session::on_head() {
    if (!parser_->is_done() &&
        boost::beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
        net::async_write(socket_, net::buffer(kContinue.data(), kContinue.size()),
                         [self = shared_from_this()](error_code write_ec, std::size_t) {
                             if (write_ec) return self->close();
                             self->read_body();
                         });
        return;
    }
    read_body();
}

void session::read_body() {
    http::async_read(
        socket_, buffer_, *parser_,
        [self = shared_from_this()](error_code ec, std::size_t) { self->on_request(ec); });
}

void session::on_request(error_code ec) {
    if (ec) return on_read_failure(ec);
    answer_request();
}

// A client that left, or a stop, ends the connection quietly; what is not
// HTTP, or passes a bound, is refused.
void session::on_read_failure(error_code ec) {
    if (phase_ != phase::reading || !is_http_error(ec) || ec == http::error::end_of_stream)
        return close();
    phase_ = phase::answering;
    exchange_ = context_.exchanges.open(peer_);
    request r;
    if (parser_->is_header_done()) {
        r.method = view(parser_->get().method_string());
        r.target = view(parser_->get().target());
    }
    delivery d = exchange_->refuse(r);
    parser_.reset();
    deliver(std::move(d));
}

void session::answer_request() {
    phase_ = phase::answering;
    request_whole_ = true;
    exchange_ = context_.exchanges.open(peer_);
    const auto& message = parser_->get();
    exchange_->answer({view(message.method_string()), view(message.target()), message.body()},
                      [self = shared_from_this()](delivery d) { self->deliver(std::move(d)); });
    parser_.reset();
}

void session::deliver(delivery d) {
    if (phase_ != phase::answering) return;  // the connection ended meanwhile
    out_ = std::move(d);
    if (!out_.hold) return send();
    timer_.expires_after(*out_.hold);
    timer_.async_wait([self = shared_from_this()](error_code ec) {
        if (ec) return self->close();
        self->send();
    });
}

void session::send() {
    begun_ = true;
    switch (out_.end) {
    case delivery::ending::silent: return stay_silent();
    case delivery::ending::reset: return reset();
    case delivery::ending::close: return out_.step ? drip() : send_all();
    }
}

void session::send_all() {
    net::async_write(socket_, slice(out_, 0, out_.size()),
                     [self = shared_from_this()](error_code ec, std::size_t bytes) {
                         self->end(bytes);
                         if (ec) return self->close();
                         self->linger();
                     });
}

void session::drip() {
    const std::size_t n = std::min(out_.step, out_.size() - sent_);
    net::async_write(socket_, slice(out_, sent_, n),
                     [self = shared_from_this()](error_code ec, std::size_t sent) {
                         self->sent_ += sent;
                         const bool done = self->sent_ == self->out_.size();
                         if (ec || done) self->end(self->sent_);
                         if (ec) return self->close();
                         if (done) return self->linger();
                         self->timer_.expires_after(self->out_.tick);
                         self->timer_.async_wait([self](error_code wait_ec) {
                             if (wait_ec) return self->close();
                             self->drip();
                         });
                     });
}

// Reads on, never answering, until the client closes.
void session::stay_silent() {
    socket_.async_read_some(net::buffer(drain_),
                            [self = shared_from_this()](error_code ec, std::size_t) {
                                if (!ec) return self->stay_silent();
                                self->end(0);
                                self->close();
                            });
}

void session::reset() {
    error_code ec;
    socket_.set_option(net::socket_base::linger(true, 0), ec);
    end(0);
    close();
}

void session::end(std::uint64_t bytes) {
    if (phase_ != phase::answering || ended_ || !exchange_) return;
    ended_ = true;
    exchange_->ended(bytes, begun_);
}

// Closing with the client's bytes unread would reset the connection and could
// take the answer with it: the rest is read and dropped, for a bounded time.
void session::linger() {
    if (phase_ == phase::closed) return;
    error_code ec;
    // A request read whole with nothing after it: close at once, as a server
    // without a lingering close does.
    if (request_whole_ && buffer_.size() == 0 && socket_.available(ec) == 0 && !ec) return close();
    phase_ = phase::lingering;
    socket_.shutdown(net::socket_base::shutdown_send, ec);
    timer_.expires_after(kLingerTime);
    timer_.async_wait([self = shared_from_this()](error_code wait_ec) {
        if (!wait_ec) self->close();
    });
    drain();
}

void session::drain() {
    socket_.async_read_some(net::buffer(drain_),
                            [self = shared_from_this()](error_code ec, std::size_t) {
                                if (ec) return self->close();
                                self->drain();
                            });
}

void session::close() {
    if (phase_ == phase::closed) return;
    end(sent_);  // an answer cut short by a stop
    phase_ = phase::closed;
    error_code ec;
    timer_.cancel();
    socket_.close(ec);
}

}  // namespace orvo::standin
