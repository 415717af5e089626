/*
 * Checks how POSIX errno values become orvo::socket_error objects that carry Windows Sockets
 * numbers and texts. A table drives socket_error_from_system; separate tests cover an errno
 * without a row and a name lookup whose real cause is an errno. The tests open no socket: they
 * pass the error values in directly.
 */
#include "platform/socket_errors.h"

#include <netdb.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

namespace {

using orvo::detail::socket_error_from_resolver;
using orvo::detail::socket_error_from_system;

struct errno_case {
    int errno_value;
    int code;
    // Holds the description alone; the test puts the "Socket Error # " line with the number in
    // front of it.
    const char* text;
};

// Every row of the mapping, as users of such registers quote it.
const errno_case kErrnoCases[] = {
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

// Some rows share a code, so the mapping cannot be reversed: EACCES and EPERM both give 10013,
// EMFILE and ENFILE 10024, ECONNRESET and EPIPE 10054, ENOBUFS and ENOMEM 10055.
TEST(socket_errors_test, maps_errno_to_windows_sockets_codes_and_texts) {
    for (const auto& c : kErrnoCases) {
        SCOPED_TRACE(c.errno_value);
        const orvo::socket_error e = socket_error_from_system(c.errno_value);
        EXPECT_EQ(e.code(), c.code);
        // The number and the description are parted by CR LF on POSIX too: ECONNREFUSED gives
        // "Socket Error # 10061", the break, then "Connection refused."
        EXPECT_EQ(std::string(e.what()),
                  "Socket Error # " + std::to_string(c.code) + "\r\n" + c.text);
    }
}

// EIO has no Windows Sockets counterpart in the table, so code() stays 5, far below the 10000
// range of the mapped codes. The expected text is the system's own wording with a full stop, so
// this check depends on the C library and the locale in use.
TEST(socket_errors_test, unmapped_errno_keeps_its_number_and_the_systems_text) {
    const orvo::socket_error e = socket_error_from_system(EIO);
    EXPECT_EQ(e.code(), EIO);
    EXPECT_EQ(std::string(e.what()), "Socket Error # 5\r\nInput/output error.");
}

// EAI_SYSTEM says only that the reason is in errno, which is the second argument. That value goes
// through the same mapping as a direct socket failure, so ECONNREFUSED gives 10061 and not one of
// the 11001 to 11004 lookup codes.
TEST(socket_errors_test, resolver_system_failure_tells_the_systems_code) {
    const orvo::socket_error e = socket_error_from_resolver(EAI_SYSTEM, ECONNREFUSED);
    EXPECT_EQ(e.code(), 10061);
}

}  // namespace
