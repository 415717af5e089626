// Windows: SO_REUSEADDR there would let another socket take a port in use,
// so the listener claims its address alone; a stop comes as the C runtime's
// signals from the console's Ctrl-C and Ctrl-Break.
#include "platform/listener_setup.h"

#include <winsock2.h>

#include <csignal>

#include "platform/socket_error_texts.h"
#include "platform/win32/windows_text.h"

namespace orvo::standin {

namespace net = boost::asio;

void claim_address(net::ip::tcp::acceptor& acceptor) {
    using exclusive_address =
        net::detail::socket_option::boolean<SOL_SOCKET, static_cast<int>(SO_EXCLUSIVEADDRUSE)>;
    boost::system::error_code ec;
    acceptor.set_option(exclusive_address(true), ec);
}

void add_stop_signals(net::signal_set& signals) {
    signals.add(SIGINT);
    signals.add(SIGTERM);
    signals.add(SIGBREAK);
}

bool out_of_descriptors(const boost::system::error_code& ec) {
    return ec == net::error::no_descriptors || ec == net::error::no_buffer_space ||
           ec == net::error::no_memory;
}

// The Windows-sockets texts the client shows, where Asio would give the
// system's text in the ANSI code page.
std::string reason_of(const boost::system::error_code& ec) {
    if (ec.category() != boost::system::system_category()) return ec.message();
    if (const char* text = orvo::detail::socket_error_text(ec.value())) {
        std::string_view known(text);
        if (known.ends_with('.')) known.remove_suffix(1);
        return std::string(known);
    }
    return system_message(static_cast<DWORD>(ec.value()));
}

}  // namespace orvo::standin
