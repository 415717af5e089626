// The listener: accepts connections on one address; at the descriptor limit
// it closes the longest-idle connection so that a new client is answered.
// The limit keeps kReservedDescriptors apart for the stand-in's own needs
// (its listener and loop, standard streams, journal, a recorded answer's
// file, the libraries'), so that serving never runs out of them.
// On SIGINT or SIGTERM (on Windows Ctrl-C or Ctrl-Break) it stops taking
// new ones at once and gives those in flight until its stop deadline, 2 s
// later, to finish.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "session/session.h"

namespace orvo::standin {

inline constexpr std::uint64_t kReservedDescriptors = 32;

// Connections open at most under a descriptor limit.
constexpr std::size_t connections_within(std::optional<std::uint64_t> descriptor_limit) {
    if (!descriptor_limit) return SIZE_MAX;
    return *descriptor_limit > kReservedDescriptors + 1
               ? static_cast<std::size_t>(*descriptor_limit - kReservedDescriptors)
               : 1;
}

// From the signal to the end of the program.
inline constexpr std::chrono::seconds kStopTime{2};
// Of that, what the last lines of output are given after the sessions.
inline constexpr std::chrono::milliseconds kLastLinesTime{100};

// It cannot listen: the message names the address and the system's reason.
class listen_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class server {
public:
    // Listens at once; signals are taken from here on.
    server(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& at,
           session_context& context);

    // "http://127.0.0.1:8080/", an IPv6 address in brackets.
    std::string url() const;
    void start();
    // When the program must have ended, once a stop began.
    std::optional<std::chrono::steady_clock::time_point> stop_deadline() const {
        return stop_deadline_;
    }

private:
    void accept();
    void on_accept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);
    void stop();

    session_context& context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::endpoint peer_;  // of the connection being accepted
    boost::asio::signal_set signals_;
    boost::asio::steady_timer retry_;
    boost::asio::steady_timer deadline_;
    std::optional<std::chrono::steady_clock::time_point> stop_deadline_;
};

}  // namespace orvo::standin
