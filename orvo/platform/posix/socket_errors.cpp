// POSIX: errno values and resolver results to the Windows-sockets codes.
#include "platform/socket_errors.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/socket_error_texts.h"

namespace orvo::detail {

namespace {

struct errno_code {
    int errno_value;
    int code;
};

// Searched from the top, so the first row with a matching errno decides. Several errno values may
// share a code, as EMFILE and ENFILE do, because the lookup only goes from errno to code.
constexpr errno_code kCodes[] = {
    {EINTR, 10004},
    {EBADF, 10009},
    {EACCES, 10013},
    {EPERM, 10013},
    {EFAULT, 10014},
    {EINVAL, 10022},
    {EMFILE, 10024},
    {ENFILE, 10024},
    {EWOULDBLOCK, 10035},
    {EINPROGRESS, 10036},
    {EALREADY, 10037},
    {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    // A write after the register reset the connection.
    {EPIPE, 10054},
    {ENOBUFS, 10055},
    {ENOMEM, 10055},
    {EISCONN, 10056},
    {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {ELOOP, 10062},
    {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
};

socket_error known(int code) { return socket_error(code, socket_error_text(code)); }

}  // namespace

socket_error socket_error_from_system(int errno_value) {
    for (const auto& c : kCodes)
        if (c.errno_value == errno_value) return known(c.code);
    // No row matched: the errno number itself stays as the code, with the system's text closed by
    // a full stop.
    return socket_error(errno_value, std::string(std::strerror(errno_value)) + ".");
}

// The EAI_ results are numbered apart from errno, so they get a switch of their own and never go
// through kCodes directly.
socket_error socket_error_from_resolver(int result, int system_code) {
    switch (result) {
    case EAI_AGAIN: return known(11002);
    case EAI_FAIL: return known(11003);
    case EAI_NODATA: return known(11004);
    // Passes through the ENOMEM row, so a lookup short of memory gives 10055 just as a socket call
    // does.
    case EAI_MEMORY: return socket_error_from_system(ENOMEM);
    // The one case that reads system_code, which has to be an errno value here.
    case EAI_SYSTEM: return socket_error_from_system(system_code);
    // EAI_NONAME and any result not listed above end as 11001.
    default: return known(kHostNotFound);
    }
}

}  // namespace orvo::detail
