#include "request_writer.h"

#include "form_encoding.h"
#include "text/text.h"

namespace orvo::detail {

namespace {

// The target and host go out as typed, but never as raw control bytes (they
// would end the request line) nor as "?" for other characters (a "?" would
// turn the rest of the path into a query).
void append_target_text(std::string& out, std::u16string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const char16_t c = text[pos];
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++pos;
        } else {
            append_percent_utf8(out, next_code_point(text, pos));
        }
    }
}

void append_header(std::string& out, std::string_view name, std::string_view value) {
    out.append(name).append(": ").append(value).append("\r\n");
}

}  // namespace

std::string write_request(const address_parts& address, const std::string& body) {
    std::string host;
    append_target_text(host, address.host);
    if (!address.port.empty() && address.port != u"80") {
        host += ':';
        append_target_text(host, address.port);
    }

    std::string out;
    out.reserve(256 + address.target.size() + body.size());
    out += "POST ";
    append_target_text(out, address.target);
    out += " HTTP/1.0\r\n";
    append_header(out, "Connection", "keep-alive");
    append_header(out, "Content-Type", "application/x-www-form-urlencoded");
    append_header(out, "Content-Length", std::to_string(body.size()));
    append_header(out, "Host", host);
    append_header(out, "Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    append_header(out, "User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    out += "\r\n";
    out += body;
    return out;
}

}  // namespace orvo::detail
