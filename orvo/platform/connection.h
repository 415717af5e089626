// One TCP connection to the register: the client's only socket calls, one
// file per platform beside this header.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string_view>

#include "host_lookup.h"
#include "http/byte_source.h"

namespace orvo::detail {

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
    ~connection() override;
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    void send_all(std::string_view bytes);
    std::size_t read(char* buffer, std::size_t size) override;

    // Whether the system took any byte of what was sent: from then on the
    // register may act on the request, whatever happens to the rest.
    bool request_went_out() const noexcept;

private:
    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace orvo::detail
