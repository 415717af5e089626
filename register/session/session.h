// One client's connection: reads one request within the bounds, hands it to
// its exchange, carries out the delivery it gets back, then closes. Transport
// only: what the answer is, and whether a fault changes it, is the dispatch's.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "session/delivery.h"
#include "session/exchange.h"

namespace orvo::standin {

// A request's head (request line, header lines, the empty line) and body may
// hold this much; one byte more is refused and the connection closed.
inline constexpr std::size_t kHeadLimit = 16 * 1024;
inline constexpr std::size_t kBodyLimit = 1024 * 1024;

class session;

// The sessions alive, so that a stop ends those with no request to answer
// and tells when the last one is gone.
class session_set {
public:
    void add(session* s) { live_.insert(s); }
    void remove(session* s);
    void stop(std::function<void()> when_empty);
    // After the loop ended: sessions destroyed with it call nothing.
    void stop_watching() { when_empty_ = nullptr; }

private:
    std::unordered_set<session*> live_;
    std::function<void()> when_empty_;
};

struct session_context {
    exchange_source& exchanges;
    session_set& sessions;
};

class session : public std::enable_shared_from_this<session> {
public:
    session(boost::asio::ip::tcp::socket socket, const boost::asio::ip::tcp::endpoint& peer,
            session_context& context);
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    void start();
    // A stop leaves a session its answer in progress and ends the others.
    void stop_unless_answering();

private:
    using error_code = boost::system::error_code;

    void read_head();
    void on_head_bytes(error_code ec, std::size_t n);
    void on_head();
    void read_body();
    void on_request(error_code ec);
    void on_read_failure(error_code ec);
    void answer_request();
    void deliver(delivery d);
    void send();
    void send_all();
    void drip();
    void stay_silent();
    void reset();
    // Tells the exchange its end, once.
    void end(std::uint64_t bytes);
    void linger();
    void drain();
    void close();

    enum class phase { reading, answering, lingering, closed };

    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;
    session_context& context_;
    boost::asio::ip::tcp::endpoint peer_;
    phase phase_ = phase::reading;
    boost::beast::flat_buffer buffer_;
    std::size_t head_bytes_ = 0;  // taken by the parser so far
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::unique_ptr<exchange> exchange_;
    delivery out_;
    std::size_t sent_ = 0;  // of a paced delivery
    bool begun_ = false;    // out_ is under way
    bool ended_ = false;
    bool request_whole_ = false;  // read to its end, nothing refused early
    char drain_[4096];
};

}  // namespace orvo::standin
