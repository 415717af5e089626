/*
 * Builds a form body from UTF-16 lines: encode_form splits each line, append_form_encoded walks
 * the characters of a name or value, and append_percent_utf8 escapes those that can't stand as
 * they are.
 */
#include "form_encoding.h"

#include "text/text.h"

namespace orvo::detail {

namespace {

// ASCII only, so the caller's narrowing to char loses nothing.
bool is_kept(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'*' || c == u'-' || c == u'.' || c == u'_';
}

}  // namespace

void append_percent_utf8(std::string& out, char32_t cp) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string bytes;
    append_utf8(bytes, cp);
    for (const char c : bytes) {
        // char may be signed, and a negative value would index outside kHex. U+00E9 is the bytes
        // C3 A9 and comes out as "%C3%A9".
        const auto b = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
}

void append_form_encoded(std::string& out, std::u16string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const char16_t c = text[pos];
        if (is_kept(c)) {
            out += char(c);
            ++pos;
        } else if (c == u' ') {
            out += '+';
            ++pos;
        } else {
            // This branch leaves it to next_code_point to move pos on.
            append_percent_utf8(out, next_code_point(text, pos));
        }
    }
}

std::string encode_form(const std::vector<std::u16string>& fields) {
    std::string body;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) body += '&';
        const std::u16string_view line = fields[i];
        const auto eq = line.find(u'=');
        // A line without "=" goes out as a bare name; "a=b=c" becomes "a=b%3Dc".
        if (eq == line.npos) {
            append_form_encoded(body, line);
        } else {
            append_form_encoded(body, line.substr(0, eq));
            body += '=';
            append_form_encoded(body, line.substr(eq + 1));
        }
    }
    return body;
}

}  // namespace orvo::detail
