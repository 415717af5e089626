// One TCP connection to the register. The only place that makes socket calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "byte_source.h"
#include "host_lookup.h"

namespace orvo::detail {

// Closes its descriptor when it goes, also when a constructor throws.
class unique_fd {
public:
    explicit unique_fd(int fd = -1) : fd_(fd) {}
    ~unique_fd();
    unique_fd(unique_fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    unique_fd& operator=(unique_fd&& other) noexcept;
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Makes a stop request readable as a descriptor, so a wait on the socket
// wakes for it too. Without a possible stop there is no descriptor.
class stop_wakeup {
public:
    explicit stop_wakeup(std::stop_token stop);
    int fd() const { return event_.get(); }
    // Throws orvo::cancelled once a stop was requested.
    void check(bool request_went_out = false) const;

private:
    struct signal {
        int fd;
        void operator()() const noexcept;
    };

    std::stop_token stop_;
    unique_fd event_;
    std::optional<std::stop_callback<signal>> callback_;  // after event_: goes first
};

struct connection_options {
    std::chrono::milliseconds idle_timeout;
    std::stop_token stop;
    name_lookup lookup;
};

class connection : public byte_source {
public:
    // Connecting waits as long as the system's own attempt lasts; every later
    // wait for the register ends after idle_timeout without a byte. Any wait
    // ends at once with orvo::cancelled when a stop is requested.
    connection(std::u16string_view host, std::uint16_t port, const connection_options& options);

    void send_all(std::string_view bytes);
    std::size_t read(char* buffer, std::size_t size) override;

    // Whether the system took any byte of what was sent: from then on the
    // register may act on the request, whatever happens to the rest.
    bool request_went_out() const noexcept { return request_went_out_; }

private:
    void wait_for(short events, int timeout_ms);
    void check_stop() const { wakeup_.check(request_went_out_); }

    stop_wakeup wakeup_;
    int idle_ms_;
    unique_fd fd_;
    bool answer_due_ = false;
    bool request_went_out_ = false;
};

}  // namespace orvo::detail
