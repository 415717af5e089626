/*
 * Opens a listening socket, accepts connections one at a time and hands each to a session of its
 * own. The constructor binds and listens or throws listen_error; start sets the signal wait and
 * the first accept, and on_accept starts the next, at once or after a pause. Once stop has set
 * stop_deadline_, on_accept starts no more, and the sessions left are closed shortly before that
 * deadline.
 */
#include "server.h"

#include <boost/asio/ip/v6_only.hpp>

#include "platform/listener_setup.h"

namespace orvo::standin {
namespace {

namespace net = boost::asio;
using error_code = boost::system::error_code;
using namespace std::chrono_literals;

// Out of descriptors with none of ours to close: wait for some to close
// instead of spinning.
constexpr auto kAcceptRetry = 100ms;

std::string address_text(const net::ip::address& address) {
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

void check(error_code ec, const net::ip::tcp::endpoint& at) {
    if (!ec) return;
    const std::string hint =
        ec == net::error::address_in_use ? " (--port 0 takes a free port)" : "";
    throw listen_error("cannot listen on " + address_text(at.address()) + ":" +
                       std::to_string(at.port()) + ": " + reason_of(ec) + hint);
}

}  // namespace

server::server(net::io_context& io, const net::ip::tcp::endpoint& at, session_context& context)
    : context_(context), acceptor_(io), signals_(io), retry_(io), deadline_(io) {
    add_stop_signals(signals_);
    error_code ec;
    acceptor_.open(at.protocol(), ec);
    check(ec, at);
    claim_address(acceptor_);
    // Must come before bind; it keeps an IPv6 listener from taking IPv4 connections too.
    if (at.address().is_v6()) acceptor_.set_option(net::ip::v6_only(true), ec);
    acceptor_.bind(at, ec);
    check(ec, at);
    acceptor_.listen(net::socket_base::max_listen_connections, ec);
    check(ec, at);
}

std::string server::url() const {
    // Asks the socket, not the endpoint given: after port 0 only the socket knows the port the
    // system chose.
    const auto at = acceptor_.local_endpoint();
    return "http://" + address_text(at.address()) + ":" + std::to_string(at.port()) + "/";
}

void server::start() {
    signals_.async_wait([this](error_code ec, int) {
        if (!ec) stop();
    });
    accept();
}

void server::accept() {
    acceptor_.async_accept(peer_, [this](error_code ec, net::ip::tcp::socket socket) {
        on_accept(ec, std::move(socket));
    });
}

void server::on_accept(error_code ec, net::ip::tcp::socket socket) {
    // A connection taken just before the stop is closed with the listener.
    if (ec == net::error::operation_aborted || stop_deadline_) return;
    if (!ec) {
        if (context_.sessions.open() >= context_.max_open) context_.sessions.close_longest_idle();
        socket.set_option(net::ip::tcp::no_delay(true), ec);
        // The session's pending handlers keep it alive, so no pointer is held here. The next
        // accept, which overwrites peer_, starts only after this.
        std::make_shared<session>(std::move(socket), peer_, context_)->start();
    } else if (out_of_descriptors(ec) && !context_.sessions.close_longest_idle()) {
        retry_.expires_after(kAcceptRetry);
        retry_.async_wait([this](error_code wait_ec) {
            if (!wait_ec) accept();
        });
        // The timer starts the next accept; falling through would start a second one beside it,
        // sharing peer_.
        return;
    }
    accept();
}

void server::stop() {
    stop_deadline_ = std::chrono::steady_clock::now() + kStopTime;
    error_code ec;
    acceptor_.close(ec);
    retry_.cancel();
    // What is still under way then ends, and is told the bytes that went out.
    deadline_.expires_at(*stop_deadline_ - kLastLinesTime);
    // Fires 1.9 s after the stop: 2 s less the 100 ms kept for the last lines.
    deadline_.async_wait([this](error_code wait_ec) {
        if (!wait_ec) context_.sessions.close_all();
    });
    // Calls back at once when no session is live, so the timer is armed first: a cancel before
    // async_wait would leave it pending and hold up the loop.
    context_.sessions.stop([this] { deadline_.cancel(); });
}

}  // namespace orvo::standin
