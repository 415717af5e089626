#include "answers.h"

#include <algorithm>
#include <cstdio>

namespace orvo::bench {

namespace {

std::string repeated(const std::string& line, std::size_t size) {
    std::string out;
    out.reserve(size + line.size());
    while (out.size() + line.size() <= size) out += line;
    return out;
}

}  // namespace

std::string cyrillic_text(std::size_t size) {
    return repeated(
        "{\"name\":\"Хлеб ржаной, 500 г\",\"price\":4500,\"cashier\":\"Иванова А.\"},\n", size);
}

std::string latin_text(std::size_t size) {
    return repeated("{\"name\":\"Rye bread, 500 g\",\"price\":4500,\"cashier\":\"Ivanova A.\"},\n",
                    size);
}

std::string make_answer(const std::string& content_type, const std::string& body, framing how,
                        std::size_t chunk_size) {
    std::string out = "HTTP/1.1 200 OK\r\nContent-Type: " + content_type + "\r\n";
    switch (how) {
    case framing::content_length:
        out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        break;
    case framing::to_close: out += "\r\n" + body; break;
    case framing::chunked: {
        out += "Transfer-Encoding: chunked\r\n\r\n";
        for (std::size_t pos = 0, end; pos < body.size(); pos = end) {
            // Whole characters per chunk, so the peer can convert the raw bytes.
            end = std::min(pos + chunk_size, body.size());
            while (end < body.size() && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80)
                --end;
            const std::string part = body.substr(pos, end - pos);
            char size_line[32];
            std::snprintf(size_line, sizeof size_line, "%zx\r\n", part.size());
            out += size_line + part + "\r\n";
        }
        out += "0\r\n\r\n";
        break;
    }
    }
    return out;
}

}  // namespace orvo::bench
