// What the listener asks of the system where platforms differ: who else may
// take its address, the signals that stop it, the failures that say the
// descriptors ran out, and the system's reason for a failure.
#pragma once

#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>

namespace orvo::standin {

// Before bind: a new run takes the port at once after the last one, and a
// port another socket listens on is refused.
void claim_address(boost::asio::ip::tcp::acceptor& acceptor);

// SIGINT and SIGTERM everywhere; on Windows also SIGBREAK, which Ctrl-Break
// raises.
void add_stop_signals(boost::asio::signal_set& signals);

// An accept that failed for want of descriptors (or of what holds a
// connection), which closing an idle connection can cure.
bool out_of_descriptors(const boost::system::error_code& ec);

// The failure as the user reads it, in UTF-8.
std::string reason_of(const boost::system::error_code& ec);

}  // namespace orvo::standin
