/*
 * Turns an answer into the bytes of a delivery. Beast serializes the head alone, from a message
 * with an empty body type, while the body goes beside it as a shared immutable string. Every way
 * through here starts at head_of, adds the framing headers and only then calls written, so a
 * header set later would miss the wire. has_body decides for all framings whether a body and its
 * framing header go out.
 */
#include "session/wire_answer.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/message.hpp>

namespace orvo::standin {
namespace {

namespace http = boost::beast::http;

constexpr const char* kServer = "orvo-register";

http::response<http::empty_body> head_of(const answer& a) {
    http::response<http::empty_body> res;
    res.version(11);
    res.result(a.status);
    res.set(http::field::server, kServer);
    if (!a.content_type.empty()) res.set(http::field::content_type, a.content_type);
    // set replaces a field of the same name: an answer's own header overrides the Server or
    // Content-Type above, and of a name listed twice the last value stays. Connection is set
    // afterwards, so no answer can change it.
    for (const auto& [name, value] : a.headers) res.set(name, value);
    res.set(http::field::connection, "close");
    return res;
}

// The bytes Beast's serializer writes for the head.
std::string written(const http::response<http::empty_body>& res) {
    // The pieces are views into the writer and res, so they are copied out while both are alive.
    http::fields::writer writer(res.base(), res.version(), res.result_int());
    std::string out;
    for (const auto& piece : writer.get())
        out.append(static_cast<const char*>(piece.data()), piece.size());
    return out;
}

// The loop runs once even for 0, giving "0". For 26 it puts "A" first, then "1" before it: "1A".
std::string hex(std::size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do out.insert(out.begin(), kDigits[n % 16]);
    while ((n /= 16) != 0);
    return out;
}

std::string chunks_of(const std::string& body, std::size_t chunk_size) {
    std::string out;
    // chunk_size is the loop's step, so a body with bytes needs it above zero. "hello" by 2 gives
    // chunks of 2, 2 and 1, since substr shortens the last; an empty body leaves only the closing
    // zero chunk.
    for (std::size_t pos = 0; pos < body.size(); pos += chunk_size) {
        const std::string_view chunk = std::string_view(body).substr(pos, chunk_size);
        out += hex(chunk.size()) + "\r\n";
        out += chunk;
        out += "\r\n";
    }
    return out + "0\r\n\r\n";
}

}  // namespace

bool has_body(unsigned status) { return status >= 200 && status != 204 && status != 304; }

delivery ordinary_delivery(answer a) {
    http::response<http::empty_body> res = head_of(a);
    // The length is taken before the body is moved out of a below.
    res.content_length(has_body(a.status) ? a.body.size() : 0);
    delivery d;
    d.head = written(res);
    if (has_body(a.status)) d.body = std::make_shared<const std::string>(std::move(a.body));
    return d;
}

delivery ordinary_delivery(const answer& a, std::shared_ptr<const std::string> body) {
    http::response<http::empty_body> res = head_of(a);
    res.content_length(has_body(a.status) ? body->size() : 0);
    delivery d;
    d.head = written(res);
    if (has_body(a.status)) d.body = std::move(body);
    return d;
}

std::string head_text(const answer& a, framing how) {
    http::response<http::empty_body> res = head_of(a);
    if (has_body(a.status)) {
        // to_close matches neither test: the head then carries no length and the closed connection
        // marks the end.
        if (how == framing::content_length) res.content_length(a.body.size());
        if (how == framing::chunked) res.chunked(true);
    }
    return written(res);
}

delivery framed_delivery(const answer& a, framing how, std::size_t chunk_size) {
    delivery d;
    d.head = head_text(a, how);
    if (!has_body(a.status)) return d;
    d.body = std::make_shared<const std::string>(
        how == framing::chunked ? chunks_of(a.body, chunk_size) : a.body);
    return d;
}

}  // namespace orvo::standin
