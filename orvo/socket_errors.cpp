/*
 * Translates errno values and getaddrinfo results into socket_error objects with Windows-sockets
 * numbers. Errno values are looked up in a table; resolver results go through a switch, which
 * passes two of its cases on to the errno lookup. An errno value without a row keeps its own
 * number, so not every code that leaves here is a Windows-sockets one.
 */
#include "socket_errors.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>

namespace orvo::detail {

namespace {

struct known_error {
    int errno_value;
    // Rows may share a code: EACCES and EPERM both give 10013.
    int code;
    const char* text;
};

// The Windows-sockets numbers and texts, which users of such registers quote.
constexpr known_error kKnownErrors[] = {
    {EINTR, 10004, "Interrupted system call."},
    {EBADF, 10009, "Bad file number."},
    {EACCES, 10013, "Access denied."},
    {EPERM, 10013, "Access denied."},
    {EFAULT, 10014, "Buffer fault."},
    {EINVAL, 10022, "Invalid argument."},
    {EMFILE, 10024, "Too many open files."},
    {ENFILE, 10024, "Too many open files."},
    {EWOULDBLOCK, 10035, "Operation would block."},
    {EINPROGRESS, 10036, "Operation now in progress."},
    {EALREADY, 10037, "Operation already in progress."},
    {ENOTSOCK, 10038, "Socket operation on non-socket."},
    {EDESTADDRREQ, 10039, "Destination address required."},
    {EMSGSIZE, 10040, "Message too long."},
    {EPROTOTYPE, 10041, "Protocol wrong type for socket."},
    {ENOPROTOOPT, 10042, "Bad protocol option."},
    {EPROTONOSUPPORT, 10043, "Protocol not supported."},
    {ESOCKTNOSUPPORT, 10044, "Socket type not supported."},
    {EOPNOTSUPP, 10045, "Operation not supported on socket."},
    {EPFNOSUPPORT, 10046, "Protocol family not supported."},
    {EAFNOSUPPORT, 10047, "Address family not supported by protocol family."},
    {EADDRINUSE, 10048, "Address already in use."},
    {EADDRNOTAVAIL, 10049, "Cannot assign requested address."},
    {ENETDOWN, 10050, "Network is down."},
    {ENETUNREACH, 10051, "Network is unreachable."},
    {ENETRESET, 10052, "Net dropped connection or reset."},
    {ECONNABORTED, 10053, "Software caused connection abort."},
    {ECONNRESET, 10054, "Connection reset by peer."},
    // A write after the register reset the connection.
    {EPIPE, 10054, "Connection reset by peer."},
    {ENOBUFS, 10055, "No buffer space available."},
    {ENOMEM, 10055, "No buffer space available."},
    {EISCONN, 10056, "Socket is already connected."},
    {ENOTCONN, 10057, "Socket is not connected."},
    {ESHUTDOWN, 10058, "Cannot send or receive after socket is closed."},
    {ETIMEDOUT, 10060, "Connection timed out."},
    {ECONNREFUSED, 10061, "Connection refused."},
    {ELOOP, 10062, "Too many levels of symbolic links."},
    {ENAMETOOLONG, 10063, "File name too long."},
    {EHOSTDOWN, 10064, "Host is down."},
    {EHOSTUNREACH, 10065, "No route to host."},
};

}  // namespace

// The first matching row wins, which settles the case of two errno names having the same value on
// a platform. ECONNREFUSED, for example, gives 10061 and "Connection refused."
socket_error socket_error_from_errno(int errno_value) {
    for (const auto& known : kKnownErrors)
        if (known.errno_value == errno_value) return socket_error(known.code, known.text);
    // The text is copied into a string at once because strerror may reuse its buffer, and it gets
    // the closing period that the table's texts already have.
    return socket_error(errno_value, std::string(std::strerror(errno_value)) + ".");
}

// Meant for a failed lookup: there is no case for success, so 0 would read as host not found too.
socket_error socket_error_from_resolver(int gai_result) {
    switch (gai_result) {
    case EAI_AGAIN:
        return socket_error(11002, "Non-authoritative response: Host not found.");
    case EAI_FAIL:
        return socket_error(11003, "Non-recoverable error.");
    case EAI_NODATA:
        return socket_error(11004, "Valid name, no data record of requested type.");
    // Goes through the table's ENOMEM row, so running out of memory gives 10055 here as it does
    // for a socket call.
    case EAI_MEMORY:
        return socket_error_from_errno(ENOMEM);
    // The real cause is in errno, so nothing that may change errno can run between the failed
    // lookup and this call.
    case EAI_SYSTEM:
        return socket_error_from_errno(errno);
    // Takes in EAI_NONAME and whatever else has no case above.
    default:
        return socket_error(kHostNotFound, "Host not found.");
    }
}

}  // namespace orvo::detail
