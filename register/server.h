// The listener: accepts connections on one address, and on SIGINT or SIGTERM
// stops taking new ones and gives those in flight up to 2 s to finish.
#pragma once

#include <stdexcept>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "session/session.h"

namespace orvo::standin {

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

private:
    void accept();
    void stop();

    boost::asio::io_context& io_;
    session_context& context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::endpoint peer_;  // of the connection being accepted
    boost::asio::signal_set signals_;
    boost::asio::steady_timer retry_;
    boost::asio::steady_timer deadline_;
};

}  // namespace orvo::standin
