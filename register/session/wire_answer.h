// An answer's bytes as they go out: the head written by Beast, the body as
// the framing says.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "session/delivery.h"
#include "state/answer.h"

namespace orvo::standin {

// HTTP/1.1, Content-Length (0 too, when the status has no body, as Beast's
// prepare_payload writes it), Connection: close.
delivery ordinary_delivery(answer a);
// The same with body in place of a's own, shared with other deliveries.
delivery ordinary_delivery(const answer& a, std::shared_ptr<const std::string> body);

enum class framing {
    content_length,  // only when the status has a body
    chunked,         // Transfer-Encoding: chunked, chunks of chunk_size bytes
    to_close,        // no length: the body ends when the connection closes
};

// The head as that framing writes it.
std::string head_text(const answer& a, framing how);
// The whole answer in that framing.
delivery framed_delivery(const answer& a, framing how, std::size_t chunk_size = 0);

// Whether a status carries a body.
bool has_body(unsigned status);

}  // namespace orvo::standin
