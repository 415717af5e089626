// The form body decodes back to the UTF-8 of the field lines (a lone
// surrogate as U+FFFD), one field per line, and holds nothing but the
// allowed bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_text.h"
#include "http/form_encoding.h"
#include "text/text.h"

namespace {

using orvo::fuzz::check;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower-case hex is not what we send
}

// '&' and '=' are missing here because the caller splits at them before decoding; one left inside
// a name or value fails the check.
bool allowed(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_' || c == '+' || c == '%';
}

std::string decode(std::string_view encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        check(allowed(c), "a byte that should have been encoded");
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // check aborts on failure, so the two reads below stay in range: "%41" passes with i +
            // 2 = 2 below 3 and gives 0x41, while "%4" is cut.
            check(i + 2 < encoded.size(), "cut percent escape");
            const int hi = hex_value(encoded[i + 1]), lo = hex_value(encoded[i + 2]);
            check(hi >= 0 && lo >= 0, "bad percent escape");
            out += char(hi << 4 | lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::u16string> fields;
    while (!rest.empty() && fields.size() < 16)
        fields.push_back(orvo::fuzz::widen_text(orvo::fuzz::next_part(rest)));

    const std::string body = orvo::detail::encode_form(fields);

    // These are views into body, which must stay unchanged while they are used.
    std::vector<std::string_view> encoded;
    // An empty body stands for no fields as well as for one empty field, so the field count has to
    // decide; the loop leaves the part after the last '&' to the line below it.
    if (!fields.empty()) {
        std::size_t start = 0;
        for (std::size_t amp; (amp = body.find('&', start)) != body.npos; start = amp + 1)
            encoded.emplace_back(body.data() + start, amp - start);
        encoded.emplace_back(body.data() + start, body.size() - start);
    }
    check(fields.size() != 0 || body.empty(), "body without fields");
    // Must come before the loop, which indexes encoded by field number.
    check(encoded.size() == fields.size(), "fields and '&' do not match");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = encoded[i];
        const auto eq = field.find('=');
        // With no '=' eq is npos and this takes the whole field. Otherwise the first '=' stays raw
        // and later ones are escaped: "a=b=c" travels as "a=b%3Dc" and is joined again from "a"
        // and "b=c".
        std::string decoded = decode(field.substr(0, eq));
        if (eq != field.npos) decoded += "=" + decode(field.substr(eq + 1));
        check(field.find('=', eq == field.npos ? field.size() : eq + 1) == field.npos,
              "a second raw '='");
        check(decoded == orvo::detail::to_utf8(fields[i]), "field does not decode back");
    }
    return 0;
}
