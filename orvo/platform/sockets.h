// The system's socket names that the shared code uses (addresses and name
// lookup), and the two calls that differ around them.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace orvo::detail {

// Readies the system's sockets for this process before its first socket or
// lookup call (Windows sockets want to be asked first). Throws socket_error.
void sockets_ready();

// The system's code for the last failed socket or lookup call of this thread.
int last_socket_error() noexcept;

}  // namespace orvo::detail
