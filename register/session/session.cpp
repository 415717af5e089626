#include "session/session.h"

#include <algorithm>
#include <array>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/write.hpp>

#include "session/pace.h"

namespace orvo::standin {
namespace {

namespace net = boost::asio;
using namespace std::chrono_literals;

// How long a closed answer waits for the client's end of the connection.
constexpr auto kLingerTime = 2s;
// curl waits a second for this before it sends a larger body.
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// Bytes [from, from + n) of the delivery, across its head and its body.
std::array<net::const_buffer, 2> slice(const delivery& d, std::uint64_t from, std::uint64_t n) {
    const std::string_view head = d.head;
    const std::string_view body = d.body ? std::string_view(*d.body) : std::string_view();
    const std::string_view in_head = head.substr(std::min<std::uint64_t>(from, head.size()), n);
    const std::uint64_t body_from = from > head.size() ? from - head.size() : 0;
    const std::string_view in_body =
        body.substr(std::min<std::uint64_t>(body_from, body.size()), n - in_head.size());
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

void session_set::close_all() {
    const std::vector<session*> now(live_.begin(), live_.end());
    for (session* s : now) s->close();
}

bool session_set::close_longest_idle() {
    session* longest = nullptr;
    for (session* s : live_)
        if (!s->closed() && (!longest || s->last_activity() < longest->last_activity()))
            longest = s;
    if (!longest) return false;
    longest->close();
    return true;
}

session::session(net::ip::tcp::socket socket, const net::ip::tcp::endpoint& peer,
                 session_context& context)
    : socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      watch_(socket_.get_executor()),
      context_(context),
      peer_(peer),
      last_activity_(session_clock::now()) {
    context_.sessions.add(this);
}

session::~session() { context_.sessions.remove(this); }

void session::start() {
    // The whole request, head and body, within the idle timeout.
    watch(last_activity_ + context_.idle_timeout);
    read();
}

void session::read() {
    socket_.async_read_some(
        net::buffer(read_),
        [self = shared_from_this()](error_code ec, std::size_t n) { self->on_read(ec, n); });
}

void session::on_read(error_code ec, std::size_t n) {
    // A stop or the idle timeout closed the connection: what it still
    // brought is not taken.
    if (phase_ != phase::reading) return;
    last_activity_ = session_clock::now();
    if (ec == net::error::eof) return on_reading(reader_.end());
    if (ec) return close();  // the client left
    on_reading(reader_.put({read_, n}));
}

void session::on_reading(request_reader::state state) {
    switch (state) {
    case request_reader::state::more:
        if (reader_.wants_continue()) return send_continue();
        return read();
    case request_reader::state::whole: return answer_request();
    case request_reader::state::refused: return refuse_request();
    case request_reader::state::none: return close();
    }
}

void session::send_continue() {
    net::async_write(socket_, net::buffer(kContinue.data(), kContinue.size()),
                     [self = shared_from_this()](error_code ec, std::size_t) {
                         if (self->phase_ != phase::reading) return;
                         if (ec) return self->close();
                         self->read();
                     });
}

void session::stop_unless_answering() {
    if (phase_ == phase::reading) close();
}

void session::answer_request() {
    phase_ = phase::answering;
    whole_ = true;
    exchange_ = context_.exchanges.open(peer_);
    exchange_->answer(reader_.read(),
                      [self = shared_from_this()](delivery d) { self->deliver(std::move(d)); });
}

// What is no HTTP, passes a bound or was cut short is refused.
void session::refuse_request() {
    phase_ = phase::answering;
    exchange_ = context_.exchanges.open(peer_);
    deliver(exchange_->refuse(reader_.read()));
}

void session::deliver(delivery d) {
    if (phase_ != phase::answering) return;  // the connection ended meanwhile
    out_ = std::move(d);
    if (!out_.hold) return send();
    timer_.expires_after(*out_.hold);
    timer_.async_wait([self = shared_from_this()](error_code ec) {
        if (!ec) self->send();
    });
}

void session::send() {
    switch (out_.end) {
    case delivery::ending::silent: return stay_silent();
    case delivery::ending::reset: return reset();
    case delivery::ending::close: paced_from_ = session_clock::now(); return write();
    }
}

void session::write() {
    std::uint64_t n = out_.size() - sent_;
    if (out_.rate) {
        const auto due = std::min<std::uint64_t>(
            out_.size(), due_bytes(out_.rate, session_clock::now() - paced_from_));
        if (due <= sent_) return wait_for_pace();
        n = due - sent_;
    }
    writing_ = true;
    write_started_ = session_clock::now();
    if (!watching_) watch(write_started_ + context_.idle_timeout);
    socket_.async_write_some(slice(out_, sent_, n),
                             [self = shared_from_this()](error_code ec, std::size_t written) {
                                 self->on_written(ec, written);
                             });
}

void session::on_written(error_code ec, std::size_t n) {
    writing_ = false;
    sent_ += n;
    last_activity_ = session_clock::now();
    if (phase_ != phase::answering || ec) {
        end();
        return close();
    }
    if (sent_ < out_.size()) return write();
    end();
    linger();
}

void session::wait_for_pace() {
    const auto due = paced_from_ + next_due(out_.rate, sent_);
    timer_.expires_at(std::max(due, session_clock::now() + kShortestPaceWait));
    timer_.async_wait([self = shared_from_this()](error_code ec) {
        if (!ec) self->write();
    });
}

// Reads on, never answering, until the client closes.
void session::stay_silent() {
    socket_.async_read_some(net::buffer(drain_),
                            [self = shared_from_this()](error_code ec, std::size_t) {
                                if (!ec) return self->stay_silent();
                                self->close();
                            });
}

void session::reset() {
    error_code ec;
    socket_.set_option(net::socket_base::linger(true, 0), ec);
    close();
}

void session::end() {
    if (ended_ || !exchange_) return;
    ended_ = true;
    exchange_->ended(sent_);
}

// Closing with the client's bytes unread would reset the connection and could
// take the answer with it: the rest is read and dropped, for a bounded time.
void session::linger() {
    if (phase_ == phase::closed) return;
    error_code ec;
    // A request read whole with nothing after it: close at once, as a server
    // without a lingering close does.
    if (whole_ && reader_.bytes_after() == 0 && socket_.available(ec) == 0 && !ec) return close();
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

// The reading's deadline, or the latest a write may wait for the client.
void session::watch(session_clock::time_point until) {
    watching_ = true;
    watch_.expires_at(until);
    watch_.async_wait([self = shared_from_this()](error_code ec) { self->on_watch(ec); });
}

void session::on_watch(error_code ec) {
    watching_ = false;
    if (ec || phase_ == phase::closed) return;
    if (phase_ == phase::reading) return close();
    if (phase_ != phase::answering || !writing_) return;  // the next write sets it again
    if (session_clock::now() - write_started_ >= context_.idle_timeout) return close();
    watch(write_started_ + context_.idle_timeout);
}

void session::close() {
    if (phase_ == phase::closed) return;
    // A write under way tells its bytes when it comes back.
    if (!writing_) end();
    phase_ = phase::closed;
    context_.sessions.closing(this);
    error_code ec;
    timer_.cancel();
    watch_.cancel();
    socket_.close(ec);
}

}  // namespace orvo::standin
