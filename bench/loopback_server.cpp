/*
 * Serves the same bytes to each connection from a background thread, one connection at a time. The
 * socket is listening before the constructor returns, so a client may connect at once. The
 * destructor shuts the listener down to end the accept loop, and joins the thread before closing
 * the descriptor it uses.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "socket_io.h"

namespace orvo::bench {

loopback_server::loopback_server(std::string answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname then reads it back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("loopback server: no listening socket");
    port_ = ntohs(addr.sin_port);
    // Started last, as serve uses the answer and the listener.
    thread_ = std::thread([this] { serve(); });
}

loopback_server::~loopback_server() {
    ::shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
    thread_.join();
    ::close(listener_);
}

std::u16string loopback_server::port_text() const {
    const std::string digits = std::to_string(port_);
    return {digits.begin(), digits.end()};
}

void loopback_server::serve() {
    for (;;) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        // Held for one pass: a to_close answer ends for its client only when the connection
        // closes.
        socket_fd conn(fd);
        try {
            read_request(fd);
            send_all(fd, answer_);
        } catch (const std::exception&) {
            // A client that left early costs only its own answer.
        }
    }
}

}  // namespace orvo::bench
