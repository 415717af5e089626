/*
 * Turns a form body into fields: decode_form cuts it at its separators, then decode_part decodes
 * each name and value on its own. Cutting comes first, so an encoded "&" or "=" stays inside its
 * text.
 */
#include "form_decoding.h"

#include <orvo/errors.h>

namespace orvo::detail {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decode_part(std::string_view part) {
    std::string out;
    out.reserve(part.size());
    for (std::size_t pos = 0; pos < part.size(); ++pos) {
        const char c = part[pos];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // A "%" too near the end yields -1 instead of a read past the view. For "%4a" the
            // digits are 4 and 10, giving byte 74, "J".
            const int high = pos + 1 < part.size() ? hex_digit(part[pos + 1]) : -1;
            const int low = pos + 2 < part.size() ? hex_digit(part[pos + 2]) : -1;
            if (high < 0 || low < 0)
                throw protocol_error("Malformed form field: a '%' without two hexadecimal digits");
            out += static_cast<char>(high * 16 + low);
            pos += 2;
        }
    }
    return out;
}

}  // namespace

std::vector<form_field> decode_form(std::string_view body) {
    std::vector<form_field> fields;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const std::string_view piece = body.substr(0, amp);
        // Without a further "&" this was the last piece, and an empty body ends the loop.
        body = amp == body.npos ? std::string_view{} : body.substr(amp + 1);
        if (piece.empty()) continue;
        const auto eq = piece.find('=');
        // "a" and "a=" both give an empty value; "a=b=c" gives the value "b=c".
        if (eq == piece.npos)
            fields.push_back({decode_part(piece), {}});
        else
            fields.push_back({decode_part(piece.substr(0, eq)), decode_part(piece.substr(eq + 1))});
    }
    return fields;
}

}  // namespace orvo::detail
