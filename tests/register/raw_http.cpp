#include "raw_http.h"

#include <cstdlib>
#include <stdexcept>

#include "http/form_encoding.h"
#include "test_sockets.h"

namespace orvo::test {

raw_answer raw_exchange(std::uint16_t port, std::string_view request,
                        std::chrono::milliseconds limit, const char* address) {
    const net::socket_handle s = net::connect_to(address, port);
    net::set_nonblocking(s);
    raw_answer answer;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("no end of the answer in time");
        pollfd p{s.get(), static_cast<short>(POLLIN | (request.empty() ? 0 : POLLOUT)), 0};
        if (net::poll_sockets(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        if (p.revents & POLLOUT) {
            const std::ptrdiff_t n = net::send_some(s.get(), request.data(), request.size());
            if (n > 0) request.remove_prefix(static_cast<std::size_t>(n));
            // It stopped reading: read what came.
            if (n < 0 && !net::would_block(net::last_error())) request = {};
            // The end of a request cut short.
            if (request.empty()) net::shutdown_sending(s.get());
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            const std::ptrdiff_t n = net::receive_some(s.get(), buffer, sizeof buffer);
            if (n > 0) {
                answer.bytes.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && net::would_block(net::last_error())) continue;
            answer.reset = n < 0 && net::connection_reset(net::last_error());
            return answer;
        }
    }
}

std::string form_post(std::string_view path, std::string_view body, std::string_view version) {
    return "POST " + std::string(path) + " " + std::string(version) +
           "\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string body_of(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// For "HTTP/1.1 400 Bad Request" the space is at 8, and atoi reads 400 from 9 on. An answer
// without a space, such as an empty one, gives -1.
int status_of(const std::string& answer) {
    const auto space = answer.find(' ');
    return space == std::string::npos ? -1 : std::atoi(answer.c_str() + space + 1);
}

std::string set_faults(std::uint16_t port, const std::vector<std::string>& rules) {
    std::vector<std::u16string> fields;
    for (const std::string& rule : rules)
        fields.push_back(u"rule=" + std::u16string(rule.begin(), rule.end()));
    const raw_answer a =
        raw_exchange(port, form_post("/_faults", orvo::detail::encode_form(fields)));
    if (status_of(a.bytes) != 200) throw std::runtime_error("/_faults refused: " + a.bytes);
    return body_of(a.bytes);
}

std::string header_value(const std::string& answer, const std::string& name) {
    const auto at = answer.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "(none)";
    const auto from = at + name.size() + 4;
    return answer.substr(from, answer.find("\r\n", from) - from);
}

std::string get(std::uint16_t port, const std::string& path) {
    return raw_exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").bytes;
}

}  // namespace orvo::test
