#include "platform/listener_setup.h"

#include <cerrno>
#include <csignal>

namespace orvo::standin {

namespace net = boost::asio;

// SO_REUSEADDR lets it bind past the last run's connections in TIME_WAIT;
// POSIX still refuses a second listener on the port.
void claim_address(net::ip::tcp::acceptor& acceptor) {
    boost::system::error_code ec;
    acceptor.set_option(net::socket_base::reuse_address(true), ec);
}

void add_stop_signals(net::signal_set& signals) {
    signals.add(SIGINT);
    signals.add(SIGTERM);
}

bool out_of_descriptors(const boost::system::error_code& ec) {
    return ec == net::error::no_descriptors || ec == net::error::no_buffer_space ||
           ec == net::error::no_memory ||
           (ec.category() == boost::system::system_category() && ec.value() == ENFILE);
}

std::string reason_of(const boost::system::error_code& ec) { return ec.message(); }

}  // namespace orvo::standin
