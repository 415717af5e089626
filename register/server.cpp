#include "server.h"

#include <csignal>

#include <boost/asio/ip/v6_only.hpp>

namespace orvo::standin {
namespace {

namespace net = boost::asio;
using error_code = boost::system::error_code;
using namespace std::chrono_literals;

constexpr auto kStopTime = 2s;
// Out of descriptors: wait for some to close instead of spinning.
constexpr auto kAcceptRetry = 100ms;

std::string address_text(const net::ip::address& address) {
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

void check(error_code ec, const net::ip::tcp::endpoint& at) {
    if (!ec) return;
    const std::string hint =
        ec == net::error::address_in_use ? " (--port 0 takes a free port)" : "";
    throw listen_error("cannot listen on " + address_text(at.address()) + ":" +
                       std::to_string(at.port()) + ": " + ec.message() + hint);
}

}  // namespace

server::server(net::io_context& io, const net::ip::tcp::endpoint& at, session_context& context)
    : io_(io),
      context_(context),
      acceptor_(io),
      signals_(io, SIGINT, SIGTERM),
      retry_(io),
      deadline_(io) {
    error_code ec;
    acceptor_.open(at.protocol(), ec);
    check(ec, at);
    acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (at.address().is_v6()) acceptor_.set_option(net::ip::v6_only(true), ec);
    acceptor_.bind(at, ec);
    check(ec, at);
    acceptor_.listen(net::socket_base::max_listen_connections, ec);
    check(ec, at);
}

std::string server::url() const {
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
        if (ec == net::error::operation_aborted) return;
        if (!ec) {
            socket.set_option(net::ip::tcp::no_delay(true), ec);
            std::make_shared<session>(std::move(socket), peer_, context_)->start();
        } else if (ec == net::error::no_descriptors || ec == net::error::no_buffer_space ||
                   ec == net::error::no_memory) {
            retry_.expires_after(kAcceptRetry);
            retry_.async_wait([this](error_code wait_ec) {
                if (!wait_ec) accept();
            });
            return;
        }
        accept();
    });
}

void server::stop() {
    error_code ec;
    acceptor_.close(ec);
    retry_.cancel();
    deadline_.expires_after(kStopTime);
    deadline_.async_wait([this](error_code wait_ec) {
        if (!wait_ec) io_.stop();
    });
    context_.sessions.stop([this] { deadline_.cancel(); });
}

}  // namespace orvo::standin
