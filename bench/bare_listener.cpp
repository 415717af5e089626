// The floor of the stand-in's start: a bare program that binds 127.0.0.1 on
// a free port, listens, prints the same first line as orvo-register and
// waits for its end. Built a second time linked as the stand-in is, with the
// C++ library and ICU loaded at its start, to tell their part.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#ifdef ORVO_LINKED_AS_THE_STANDIN
#include <unicode/ucnv.h>

#include <string>
#endif

int main(int argc, char* argv[]) {
#ifdef ORVO_LINKED_AS_THE_STANDIN
    if (argc > 1) {  // never so in the benchmark: the libraries are only loaded
        const std::string name = argv[1];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_close(ucnv_open(name.c_str(), &status));
    }
#else
    (void)argc;
    (void)argv;
#endif
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 2;
    std::printf("Listening on http://127.0.0.1:%u/\n", unsigned{ntohs(address.sin_port)});
    std::fflush(stdout);
    for (;;) ::pause();
}
