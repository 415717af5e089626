// How one answer goes out, as the dispatch and the faults decide it and the
// session carries it out: bytes, at once or paced, after a hold or not; or
// no answer at all.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvo::standin {

struct delivery {
    enum class ending {
        close,   // the bytes, then the connection closes
        silent,  // nothing goes out: the request is read on until the client closes
        reset,   // nothing goes out: the connection is reset
    };

    ending end = ending::close;
    std::string head;  // status line, header lines and the empty line, or any bytes
    // Shared, so that one large body can serve many clients.
    std::shared_ptr<const std::string> body;
    // Before the first byte; even a hold of 0 lets other exchanges run first.
    std::optional<std::chrono::steady_clock::duration> hold;
    // Paced: this many bytes a second (session/pace.h); 0 sends everything at once.
    std::uint64_t rate = 0;

    std::size_t size() const { return head.size() + (body ? body->size() : 0); }
};

}  // namespace orvo::standin
