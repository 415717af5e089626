// An HTTP server in the benchmark's own process on 127.0.0.1: reads each
// request whole, answers fixed bytes, closes.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

namespace orvo::bench {

class loopback_server {
public:
    explicit loopback_server(std::string answer);
    ~loopback_server();
    loopback_server(const loopback_server&) = delete;
    loopback_server& operator=(const loopback_server&) = delete;

    std::uint16_t port() const { return port_; }
    std::u16string port_text() const;

private:
    void serve();

    std::string answer_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace orvo::bench
