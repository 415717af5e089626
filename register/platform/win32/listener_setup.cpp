// Windows: a stop comes as the C runtime's signals from the console's Ctrl-C
// and Ctrl-Break.
#include "platform/listener_setup.h"

#include <csignal>

#include "platform/socket_error_texts.h"
#include "platform/win32/windows_text.h"

namespace orvo::standin {

namespace net = boost::asio;

// Neither option: SO_REUSEADDR there lets a second listener take a port in
// use, and SO_EXCLUSIVEADDRUSE keeps a new run off the port while the last
// run's connections linger. Without them a port in use is refused, and a
// new run takes the port at once.
void claim_address(net::ip::tcp::acceptor&) {}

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
