#include "session/session.h"

#include <sys/socket.h>

#include <chrono>

#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <orvo/errors.h>

#include "dispatch/control_paths.h"
#include "state/api_paths.h"
#include "state/refusal_codes.h"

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

std::string endpoint_text(const net::ip::tcp::endpoint& at) {
    const std::string address = at.address().to_string();
    return (at.address().is_v6() ? "[" + address + "]" : address) + ":" + std::to_string(at.port());
}

bool is_http_error(boost::system::error_code ec) {
    return ec.category() == make_error_code(http::error::end_of_stream).category();
}

}  // namespace

void connection_set::remove(connection* c) {
    live_.erase(c);
    if (live_.empty() && when_empty_) std::exchange(when_empty_, nullptr)();
}

void connection_set::stop(std::function<void()> when_empty) {
    when_empty_ = std::move(when_empty);
    if (live_.empty()) {
        std::exchange(when_empty_, nullptr)();
        return;
    }
    const std::vector<connection*> now(live_.begin(), live_.end());
    for (connection* c : now) c->stop_unless_answering();
}

connection::connection(net::ip::tcp::socket socket, const net::ip::tcp::endpoint& peer,
                       server_context& context)
    : socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      context_(context),
      peer_(peer.address()),
      buffer_(kBufferLimit) {
    context_.connections.add(this);
    record_.peer = endpoint_text(peer);
}

connection::~connection() { context_.connections.remove(this); }

void connection::start() {
    parser_.emplace();
    // Beast bounds the request line and the header lines apart; the head as
    // a whole is counted in read_head.
    parser_->header_limit(static_cast<std::uint32_t>(kHeadLimit));
    parser_->body_limit(kBodyLimit);
    read_head();
}

void connection::read_head() {
    socket_.async_read_some(
        buffer_.prepare(kReadSize),
        [self = shared_from_this()](error_code ec, std::size_t n) { self->on_head_bytes(ec, n); });
}

void connection::on_head_bytes(error_code ec, std::size_t n) {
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

void connection::stop_unless_answering() {
    if (phase_ != phase::answering) close();
}

void connection::on_head() {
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

void connection::read_body() {
    http::async_read(
        socket_, buffer_, *parser_,
        [self = shared_from_this()](error_code ec, std::size_t) { self->on_request(ec); });
}

void connection::on_request(error_code ec) {
    if (ec) return on_read_failure(ec);
    answer_request();
}

// A client that left, or a stop, ends the connection quietly; what is not
// HTTP, or passes a bound, is a request error.
void connection::on_read_failure(error_code ec) {
    if (phase_ != phase::reading || !is_http_error(ec) || ec == http::error::end_of_stream)
        return close();
    phase_ = phase::answering;
    record_.time = std::chrono::system_clock::now();
    if (parser_->is_header_done()) {
        record_.method = std::string(parser_->get().method_string());
        record_.target = std::string(parser_->get().target());
    }
    parser_.reset();
    send_ordinary(refusal(code::bad_request));
}

void connection::answer_request() {
    phase_ = phase::answering;
    request_whole_ = true;
    record_.time = std::chrono::system_clock::now();
    answer a;
    try {
        a = make_answer();
    } catch (const orvo::error&) {  // a form that does not decode
        a = refusal(code::bad_request);
    } catch (const std::exception&) {
        a = status_page(500);
    }
    parser_.reset();
    if (fault_ && fault_->kind == fault_kind::delay) {
        delayed_ = std::move(a);
        timer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(fault_->seconds)));
        timer_.async_wait([self = shared_from_this()](error_code ec) {
            if (ec) return self->close();
            self->send(std::move(*self->delayed_));
        });
        return;
    }
    send(std::move(a));
}

answer connection::make_answer() {
    const auto& request = parser_->get();
    record_.method = std::string(request.method_string());
    record_.target = std::string(request.target());
    record_.fields = orvo::detail::decode_form(request.body());
    if (is_control_request(record_.method, record_.target, peer_))
        return replace_faults(context_.faults, record_.fields);

    const auto found = find_route(record_.target);
    const std::string path = found ? found->path : std::string(bare_path(record_.target));
    if (const fault_rule* rule = first_match(context_.faults, path)) {
        fault_ = *rule;  // kept: the rules may change while this answer waits
        record_.fault = rule->text();
    }
    if (fault_ && fault_->kind == fault_kind::refuse) return refusal(fault_->arg);
    if (fault_ && fault_->kind == fault_kind::status)
        return status_page(static_cast<unsigned>(fault_->number));

    api_result result = context_.service.respond({record_.method, record_.target, record_.fields});
    registration_ = std::move(result.registration);
    record_.receipt = std::move(result.receipt);
    if (fault_) change_body(result.reply, *fault_);
    return std::move(result.reply);
}

void connection::send(answer a) {
    const fault_kind kind = fault_ ? fault_->kind : fault_kind::delay;
    if (kind != fault_kind::silent && kind != fault_kind::reset) record_.status = a.status;
    switch (kind) {
    case fault_kind::silent: return stay_silent();
    case fault_kind::reset: return reset();
    case fault_kind::cut: {
        std::string bytes = raw_answer(a, framing::content_length);
        bytes.resize(cut_length(a));
        return send_raw(std::move(bytes));
    }
    case fault_kind::chunked: return send_raw(raw_answer(a, framing::chunked, fault_->number));
    case fault_kind::close: return send_raw(raw_answer(a, framing::to_close));
    case fault_kind::drip: raw_ = raw_answer(a, framing::content_length); return drip();
    default: return send_ordinary(std::move(a));
    }
}

void connection::send_ordinary(answer a) {
    record_.status = a.status;
    response_ = ordinary_response(std::move(a));
    http::async_write(socket_, response_,
                      [self = shared_from_this()](error_code ec, std::size_t bytes) {
                          self->record_exchange(bytes);
                          if (ec) return self->close();
                          self->linger();
                      });
}

void connection::send_raw(std::string bytes) {
    raw_ = std::move(bytes);
    net::async_write(socket_, net::buffer(raw_),
                     [self = shared_from_this()](error_code ec, std::size_t bytes_sent) {
                         self->record_exchange(bytes_sent);
                         if (ec) return self->close();
                         self->linger();
                     });
}

// BYTES a second: a tenth of them every 100 ms, or single bytes further apart.
void connection::drip() {
    const std::uint64_t rate = fault_->number;
    const auto tick =
        rate >= 10 ? std::chrono::milliseconds(100) : std::chrono::milliseconds(1000 / rate);
    const std::size_t step =
        std::max<std::size_t>(1, rate * static_cast<std::uint64_t>(tick.count()) / 1000);
    const std::size_t n = std::min(step, raw_.size() - raw_sent_);
    net::async_write(socket_, net::buffer(raw_.data() + raw_sent_, n),
                     [self = shared_from_this(), tick](error_code ec, std::size_t sent) {
                         self->raw_sent_ += sent;
                         if (ec || self->raw_sent_ == self->raw_.size())
                             self->record_exchange(self->raw_sent_);
                         if (ec) return self->close();
                         if (self->raw_sent_ == self->raw_.size()) return self->linger();
                         self->timer_.expires_after(tick);
                         self->timer_.async_wait([self](error_code wait_ec) {
                             if (wait_ec) return self->close();
                             self->drip();
                         });
                     });
}

// Reads on, never answering, until the client closes.
void connection::stay_silent() {
    socket_.async_read_some(net::buffer(drain_),
                            [self = shared_from_this()](error_code ec, std::size_t) {
                                if (!ec) return self->stay_silent();
                                self->record_exchange(0);
                                self->close();
                            });
}

void connection::reset() {
    error_code ec;
    socket_.set_option(net::socket_base::linger(true, 0), ec);
    record_exchange(0);
    close();
}

void connection::record_exchange(std::uint64_t bytes) {
    if (phase_ != phase::answering || recorded_) return;
    recorded_ = true;
    record_.bytes = bytes;
    registration_.reset();
    context_.log.exchange(record_);
    if (context_.journal_file) context_.journal_file->write(record_);
}

// Closing with the client's bytes unread would reset the connection and could
// take the answer with it: the rest is read and dropped, for a bounded time.
void connection::linger() {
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

void connection::drain() {
    socket_.async_read_some(net::buffer(drain_),
                            [self = shared_from_this()](error_code ec, std::size_t) {
                                if (ec) return self->close();
                                self->drain();
                            });
}

void connection::close() {
    if (phase_ == phase::closed) return;
    record_exchange(raw_sent_);  // an answer cut short by a stop
    phase_ = phase::closed;
    registration_.reset();
    error_code ec;
    timer_.cancel();
    socket_.close(ec);
}

}  // namespace orvo::standin
