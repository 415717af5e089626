// An answer's bytes as they go out. Ordinary answers are Beast's responses;
// the faults that break HTTP framing are written as raw bytes here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "faults/fault_rules.h"
#include "state/answer.h"

namespace orvo::standin {

using http_response = boost::beast::http::response<boost::beast::http::string_body>;

// HTTP/1.1, Content-Length, Connection: close.
http_response ordinary_response(answer a);

enum class framing {
    content_length,
    chunked,   // Transfer-Encoding: chunked, chunks of chunk_size bytes
    to_close,  // no length: the body ends when the connection closes
};

// The whole answer as bytes, head written by Beast.
std::string raw_answer(const answer& a, framing how, std::size_t chunk_size = 0);

// The bytes of a cut answer: its head and half its body.
std::size_t cut_length(const answer& a);

// charset and size faults change the body itself.
void change_body(answer& a, const fault_rule& rule);

}  // namespace orvo::standin
