// Typed host, port, path and field values must never change the request's
// structure: one request line, the six headers in order, one body of
// Content-Length bytes, and no raw control byte before the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <orvo/errors.h>

#include "fuzz_text.h"
#include "http/address.h"
#include "http/form_encoding.h"
#include "http/request_writer.h"

namespace {

using orvo::fuzz::check;

constexpr std::string_view kHeaderNames[] = {"Connection", "Content-Type", "Content-Length",
                                             "Host",       "Accept",       "User-Agent"};

// Covers 0x00 to 0x1F and 0x7F. Units from 0x80 up do not count, so U+0085 gives false.
bool has_control(std::u16string_view s) {
    for (const char16_t c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

void check_structure(const std::string& request, const std::string& body) {
    // The first blank line ends the head. If a typed value smuggled one in, the head would end
    // early and the header count or the body comparison would fail.
    const auto head_end = request.find("\r\n\r\n");
    check(head_end != request.npos, "no end of the head");
    const std::string_view head(request.data(), head_end);
    // CR and LF pass here because they separate the lines; strays are caught after the split.
    // Bytes from 0x80 up fail whether char is signed or not.
    for (const char c : head)
        check(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F), "raw control byte in the head");

    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = head.find("\r\n", start)) != head.npos; start = end + 2)
        lines.push_back(head.substr(start, end - start));
    // The last header has no CRLF left in head, since head_end lies before it, so the loop above
    // does not add it.
    lines.push_back(head.substr(start));
    check(lines.size() == 7, "not one request line and six headers");
    for (const std::string_view line : lines)
        check(line.find('\r') == line.npos && line.find('\n') == line.npos, "lone CR or LF");

    check(lines[0].starts_with("POST /") && lines[0].ends_with(" HTTP/1.0"), "request line");
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string_view line = lines[i + 1];
        check(line.starts_with(kHeaderNames[i]) &&
                  line.substr(kHeaderNames[i].size()).starts_with(": "),
              "header name or order");
    }
    const std::string_view sent_body = std::string_view(request).substr(head_end + 4);
    check(sent_body == body, "body differs");
    check(lines[3] == "Content-Length: " + std::to_string(sent_body.size()), "Content-Length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvo::fuzz::next_part;
    using orvo::fuzz::widen_text;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::u16string host = widen_text(next_part(rest));
    const std::u16string port = widen_text(next_part(rest));
    const std::u16string path = widen_text(next_part(rest));
    std::vector<std::u16string> fields;
    while (!rest.empty() && fields.size() < 8) fields.push_back(widen_text(next_part(rest)));

    // The address as the operations build it: base address plus path.
    const auto parts = orvo::detail::split_address(u"http://" + host + u":" + port + u"/" + path);
    // The port returned is not needed; what counts is whether the address is refused, and with
    // which message.
    try {
        orvo::detail::checked_port(parts);
    } catch (const orvo::address_error& e) {
        const std::string_view what = e.what();
        if (what == "Invalid character in host or port")
            check(has_control(parts.host) || has_control(parts.port), "refused a clean host");
        else
            check(what == "A Host is required" || what == "A Port is required", "address error");
        // A refused address has no request to check.
        return 0;
    }
    // Reached when the address was accepted, so it is the converse of the check in the handler:
    // together they tie that refusal to control characters.
    check(!has_control(parts.host) && !has_control(parts.port), "control character let through");

    const std::string body = orvo::detail::encode_form(fields);
    check_structure(orvo::detail::write_request(parts, body), body);
    return 0;
}
