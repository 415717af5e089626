// One client's connection: reads one request within the bounds and the idle
// timeout, hands it to its exchange, carries out the delivery it gets back,
// then closes. Transport only: what the answer is, and whether a fault
// changes it, is the dispatch's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "session/delivery.h"
#include "session/exchange.h"
#include "session/request_reader.h"

namespace orvo::standin {

using session_clock = std::chrono::steady_clock;

class session;

// The sessions alive: a stop ends those with no request to answer and tells
// when the last one is gone; at the descriptor limit the longest idle goes.
class session_set {
public:
    void add(session* s) {
        live_.insert(s);
        ++open_;
    }
    void closing(session*) { --open_; }
    void remove(session* s);
    // Sessions whose connection is open.
    std::size_t open() const { return open_; }
    void stop(std::function<void()> when_empty);
    // Ends every session, answered or not: the stop's time is up.
    void close_all();
    // Closes the session whose last byte in or out is the oldest; false when
    // none is open.
    bool close_longest_idle();
    // After the loop ended: sessions destroyed with it call nothing.
    void stop_watching() { when_empty_ = nullptr; }

private:
    std::unordered_set<session*> live_;
    std::size_t open_ = 0;
    std::function<void()> when_empty_;
};

struct session_context {
    exchange_source& exchanges;
    session_set& sessions;
    // How long a client may take to send its whole request, and to take a
    // byte of its answer once one is waiting for it.
    session_clock::duration idle_timeout;
    // Connections open at most: past them the longest idle makes room.
    std::size_t max_open = SIZE_MAX;
};

class session : public std::enable_shared_from_this<session> {
public:
    session(boost::asio::ip::tcp::socket socket, const boost::asio::ip::tcp::endpoint& peer,
            session_context& context);
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    void start();
    // A stop leaves a session its answer in progress and its lingering close,
    // and ends the others.
    void stop_unless_answering();
    // Ends the connection; an exchange under way is told the bytes that went out.
    void close();
    bool closed() const { return phase_ == phase::closed; }
    session_clock::time_point last_activity() const { return last_activity_; }

private:
    using error_code = boost::system::error_code;

    void read();
    void on_read(error_code ec, std::size_t n);
    void on_reading(request_reader::state state);
    void send_continue();
    void answer_request();
    void refuse_request();
    void deliver(delivery d);
    void send();
    void write();
    void on_written(error_code ec, std::size_t n);
    void wait_for_pace();
    void stay_silent();
    void reset();
    // Tells the exchange its end, once.
    void end();
    void linger();
    void drain();
    void watch(session_clock::time_point until);
    void on_watch(error_code ec);

    enum class phase { reading, answering, lingering, closed };

    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;  // a hold, the pace, the lingering close
    boost::asio::steady_timer watch_;  // the idle timeout
    session_context& context_;
    boost::asio::ip::tcp::endpoint peer_;
    phase phase_ = phase::reading;
    request_reader reader_;
    std::unique_ptr<exchange> exchange_;
    delivery out_;
    std::uint64_t sent_ = 0;
    session_clock::time_point paced_from_;
    bool whole_ = false;     // the request was read to its end
    bool writing_ = false;   // a write of out_ is under way
    bool watching_ = false;  // watch_ is set
    bool ended_ = false;
    session_clock::time_point write_started_;
    session_clock::time_point last_activity_;
    char read_[8 * 1024];
    char drain_[4096];
};

}  // namespace orvo::standin
