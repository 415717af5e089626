// What a session asks of the rest of the stand-in: it reads a request,
// asks its exchange how to answer, carries that out and says when it ended.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <boost/asio/ip/tcp.hpp>

#include "session/delivery.h"

namespace orvo::standin {

// Views into the session's buffer: valid during the call they are passed to.
struct request {
    std::string_view method;  // empty when no head was read
    std::string_view target;
    std::string_view body;
};

class exchange {
public:
    virtual ~exchange() = default;
    // The request, read whole. reply may be called later, on the session's
    // executor; the session stays until it is, or until its connection ends.
    virtual void answer(const request& r, std::function<void(delivery)> reply) = 0;
    // A request that is no HTTP or passes a bound.
    virtual delivery refuse(const request& r) = 0;
    // Once, when the exchange is over: bytes of the delivery went out (none
    // when a stop or the client ended it first).
    virtual void ended(std::uint64_t bytes) = 0;
};

// Opens the exchange for the request that a peer's connection brought.
class exchange_source {
public:
    virtual std::unique_ptr<exchange> open(const boost::asio::ip::tcp::endpoint& peer) = 0;

protected:
    ~exchange_source() = default;
};

}  // namespace orvo::standin
