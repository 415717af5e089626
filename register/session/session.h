// One client's connection: reads one request within the bounds, answers it
// (as a fault rule says, if one does), then closes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "faults/fault_rules.h"
#include "records/exchange_log.h"
#include "records/exchange_record.h"
#include "records/journal.h"
#include "session/wire_answer.h"
#include "state/api_service.h"

namespace orvo::standin {

// A request's head (request line, header lines, the empty line) and body may
// hold this much; one byte more is answered -7 and the connection closed.
inline constexpr std::size_t kHeadLimit = 16 * 1024;
inline constexpr std::size_t kBodyLimit = 1024 * 1024;

class connection;

// The connections alive, so that a stop ends those with no request to answer
// and tells when the last one is gone.
class connection_set {
public:
    void add(connection* c) { live_.insert(c); }
    void remove(connection* c);
    void stop(std::function<void()> when_empty);
    // After the loop ended: connections destroyed with it call nothing.
    void stop_watching() { when_empty_ = nullptr; }

private:
    std::unordered_set<connection*> live_;
    std::function<void()> when_empty_;
};

struct server_context {
    api_service& service;
    std::vector<fault_rule>& faults;
    exchange_log& log;
    journal* journal_file;  // none without --journal
    connection_set& connections;
};

class connection : public std::enable_shared_from_this<connection> {
public:
    connection(boost::asio::ip::tcp::socket socket, const boost::asio::ip::tcp::endpoint& peer,
               server_context& context);
    ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    void start();
    // A stop leaves a connection its answer in progress and ends the others.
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
    answer make_answer();
    void send(answer a);
    void send_ordinary(answer a);
    void send_raw(std::string bytes);
    void drip();
    void stay_silent();
    void reset();
    // Logs and journals the exchange, once.
    void record_exchange(std::uint64_t bytes);
    void linger();
    void drain();
    void close();

    enum class phase { reading, answering, lingering, closed };

    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;
    server_context& context_;
    boost::asio::ip::address peer_;
    phase phase_ = phase::reading;
    boost::beast::flat_buffer buffer_;
    std::size_t head_bytes_ = 0;  // taken by the parser so far
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    exchange_record record_;
    std::optional<fault_rule> fault_;
    std::optional<register_state::registration> registration_;
    std::optional<answer> delayed_;
    http_response response_;
    std::string raw_;
    std::size_t raw_sent_ = 0;
    bool recorded_ = false;
    bool request_whole_ = false;  // read to its end, nothing refused early
    char drain_[4096];
};

}  // namespace orvo::standin
