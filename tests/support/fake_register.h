// A scripted cash register on 127.0.0.1 for tests: it records the exact bytes
// of every request and answers each connection by a script of raw actions.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvo::test {

struct action {
    enum class kind {
        read_request,  // read one whole request (head and Content-Length body) and record it;
                       // one that is not whole within kRequestDeadline is recorded as it
                       // came and the connection closed
        read_part,     // read the first limit bytes of a request, record them, read no more
        send,          // send bytes at once
        drip,          // send bytes one at a time, pause between them
        pause,         // wait
        flood,         // send bytes again and again until limit bytes went out or the peer left
        close,         // orderly close (FIN)
        reset,         // abortive close (RST)
        hold,          // keep the connection open and silent until the peer closes it
    };
    kind what;
    std::string bytes;
    std::chrono::milliseconds delay{0};
    std::uint64_t limit = 0;

    static action read_request() { return {kind::read_request, {}}; }
    static action read_part(std::uint64_t limit) { return {kind::read_part, {}, {}, limit}; }
    static action send(std::string b) { return {kind::send, std::move(b)}; }
    static action drip(std::string b, std::chrono::milliseconds gap) {
        return {kind::drip, std::move(b), gap};
    }
    static action pause(std::chrono::milliseconds d) { return {kind::pause, {}, d}; }
    static action flood(std::string b, std::uint64_t limit) {
        return {kind::flood, std::move(b), {}, limit};
    }
    static action close() { return {kind::close, {}}; }
    static action reset() { return {kind::reset, {}}; }
    static action hold() { return {kind::hold, {}}; }
};

class fake_register {
public:
    // Listens on 127.0.0.1 at port, a free one when 0; answers "HTTP/1.1 200
    // OK" with an empty body until told otherwise.
    explicit fake_register(std::uint16_t port = 0);
    ~fake_register();
    fake_register(const fake_register&) = delete;
    fake_register& operator=(const fake_register&) = delete;

    std::uint16_t port() const;
    std::u16string port_text() const;

    // Every later connection: read the request, send raw, close.
    void answer(std::string raw);
    // Every later connection runs this script.
    void script(std::vector<action> actions);

    // Exact bytes of every request recorded so far, oldest first.
    std::vector<std::string> requests() const;
    // The newest request; empty when none came.
    std::string last_request() const;
    // Waits until count requests were recorded; false when limit passed first.
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

// A raw answer with a Content-Length header.
std::string http_answer(const std::string& status_line, const std::string& body,
                        const std::string& content_type = "");

}  // namespace orvo::test
