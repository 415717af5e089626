#include "session/wire_answer.h"

#include <sstream>

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/write.hpp>

#include "faults/kinds/charset_body.h"

namespace orvo::standin {
namespace {

namespace http = boost::beast::http;

constexpr const char* kServer = "orvo-register";

template <class Body>
void fill_head(http::response<Body>& res, const answer& a) {
    res.version(11);
    res.result(a.status);
    res.set(http::field::server, kServer);
    if (!a.content_type.empty()) res.set(http::field::content_type, a.content_type);
    res.set(http::field::connection, "close");
}

bool has_body(unsigned status) { return status >= 200 && status != 204 && status != 304; }

std::string head_text(const answer& a, framing how) {
    http::response<http::empty_body> res;
    fill_head(res, a);
    if (has_body(a.status)) {
        if (how == framing::content_length) res.content_length(a.body.size());
        if (how == framing::chunked) res.chunked(true);
    }
    std::ostringstream out;
    out << res.base();
    return out.str();
}

std::string hex(std::size_t n) {
    std::ostringstream out;
    out << std::hex << std::uppercase << n;
    return out.str();
}

// A JSON array repeated inside its brackets until about size bytes.
std::string grown(const std::string& body, std::uint64_t size) {
    if (body.size() < 3 || body.front() != '[' || body.back() != ']' || body.size() >= size)
        return body;
    const std::string_view inner(body.data() + 1, body.size() - 2);
    std::string out = body.substr(0, body.size() - 1);
    while (out.size() + 1 < size) {
        out += ',';
        out += inner;
    }
    return out + ']';
}

}  // namespace

http_response ordinary_response(answer a) {
    http_response res;
    fill_head(res, a);
    if (has_body(a.status)) res.body() = std::move(a.body);
    res.prepare_payload();
    return res;
}

std::string raw_answer(const answer& a, framing how, std::size_t chunk_size) {
    std::string out = head_text(a, how);
    if (!has_body(a.status)) return out;
    if (how != framing::chunked) return out + a.body;
    for (std::size_t pos = 0; pos < a.body.size(); pos += chunk_size) {
        const std::string_view chunk = std::string_view(a.body).substr(pos, chunk_size);
        out += hex(chunk.size()) + "\r\n";
        out += chunk;
        out += "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::size_t cut_length(const answer& a) {
    return head_text(a, framing::content_length).size() +
           (has_body(a.status) ? a.body.size() / 2 : 0);
}

void change_body(answer& a, const fault_rule& rule) {
    if (rule.kind == fault_kind::size) a.body = grown(a.body, rule.number);
    if (rule.kind == fault_kind::charset) {
        a.body = from_utf8(a.body, rule.arg);
        const std::string type = a.content_type.substr(0, a.content_type.find(';'));
        a.content_type = (type.empty() ? "text/plain" : type) + "; charset=" + rule.arg;
    }
}

}  // namespace orvo::standin
