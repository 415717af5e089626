#include "host_lookup.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <orvo/errors.h>

#include "socket_errors.h"
#include "text/ascii.h"
#include "text/text.h"

namespace orvo::detail {

namespace {

// Four dot-separated decimal numbers from 0 to 255, and nothing else. A
// number may have leading zeros, as many as it likes: it stays decimal (the
// system's own reading would take 010 for 8).
std::optional<in_addr> dotted_quad(std::string_view text) {
    std::uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.') return std::nullopt;
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        unsigned number = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            number = number * 10 + unsigned(text[digits] - '0');
            if (number > 255) return std::nullopt;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        text.remove_prefix(digits);
        value = (value << 8) | number;
    }
    if (!text.empty()) return std::nullopt;
    in_addr address{};
    address.s_addr = htonl(value);
    return address;
}

endpoint ipv4(in_addr address, std::uint16_t port) {
    endpoint ep;
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(port);
    sin.sin_addr = address;
    std::memcpy(&ep.address, &sin, sizeof sin);
    ep.length = sizeof sin;
    return ep;
}

struct addrinfo_deleter {
    void operator()(addrinfo* ai) const { freeaddrinfo(ai); }
};
using addrinfo_list = std::unique_ptr<addrinfo, addrinfo_deleter>;

// The outcome of one lookup, shared by the caller and the lookup's thread:
// whichever leaves last frees it.
struct lookup_result {
    std::mutex mutex;
    std::condition_variable_any done_changed;
    bool done = false;
    int rc = 0;
    int error_number = 0;
    addrinfo_list found;
};

addrinfo_list run_lookup(name_lookup lookup, const std::string& name, const addrinfo& hints) {
    addrinfo* found = nullptr;
    if (const int rc = lookup(name.c_str(), nullptr, &hints, &found); rc != 0)
        throw socket_error_from_resolver(rc, last_socket_error());
    return addrinfo_list(found);
}

addrinfo_list run_lookup_stoppable(name_lookup lookup, const std::string& name,
                                   const addrinfo& hints, const std::stop_token& stop) {
    auto result = std::make_shared<lookup_result>();
    std::thread([result, lookup, name, hints] {
        addrinfo* found = nullptr;
        const int rc = lookup(name.c_str(), nullptr, &hints, &found);
        const int error_number = last_socket_error();
        std::lock_guard lock(result->mutex);
        result->found.reset(found);
        result->rc = rc;
        result->error_number = error_number;
        result->done = true;
        result->done_changed.notify_all();
    }).detach();

    std::unique_lock lock(result->mutex);
    if (!result->done_changed.wait(lock, stop, [&] { return result->done; })) throw cancelled();
    if (result->rc != 0) {
        throw socket_error_from_resolver(result->rc, result->error_number);
    }
    return std::move(result->found);
}

endpoint with_port(const addrinfo& found, std::uint16_t port) {
    endpoint ep;
    std::memcpy(&ep.address, found.ai_addr, found.ai_addrlen);
    ep.length = static_cast<socklen_t>(found.ai_addrlen);
    if (found.ai_family == AF_INET6) {
        sockaddr_in6 sin6;
        std::memcpy(&sin6, &ep.address, sizeof sin6);
        sin6.sin6_port = htons(port);
        std::memcpy(&ep.address, &sin6, sizeof sin6);
    } else {
        sockaddr_in sin;
        std::memcpy(&sin, &ep.address, sizeof sin);
        sin.sin_port = htons(port);
        std::memcpy(&ep.address, &sin, sizeof sin);
    }
    return ep;
}

}  // namespace

endpoint look_up_host(std::u16string_view host_text, std::uint16_t port,
                      const std::stop_token& stop, name_lookup lookup) {
    const std::string host = to_utf8(host_text);
    if (const auto quad = dotted_quad(host)) return ipv4(*quad, port);
    if (iequals_ascii(host, "localhost")) {
        in_addr loopback{};
        loopback.s_addr = htonl(INADDR_LOOPBACK);
        return ipv4(loopback, port);
    }

    sockets_ready();
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    const std::string name = bracketed ? host.substr(1, host.size() - 2) : host;
    addrinfo hints{};
    hints.ai_family = bracketed ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = bracketed ? AI_NUMERICHOST : 0;
    // Without a possible stop, the lookup runs here, as a blocking call
    // would; so does a numeric one, which never waits.
    const addrinfo_list found = stop.stop_possible() && !bracketed
                                    ? run_lookup_stoppable(lookup, name, hints, stop)
                                    : run_lookup(lookup, name, hints);
    return with_port(*found, port);
}

}  // namespace orvo::detail
