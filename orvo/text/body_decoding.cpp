#include "body_decoding.h"

#include <utility>

#include "charset_conversion.h"
#include "charset_sniffing.h"
#include "content_type.h"

namespace orvo::detail {

namespace {

bool ends_with_xml(const std::string& subtype) { return subtype.ends_with("+xml"); }

bool is_html(const content_type& ct) {
    return (ct.type == "text" && (ct.subtype == "html" || ct.subtype == "html-sandboxed")) ||
           (ct.type == "application" && ct.subtype == "xhtml+xml");
}

bool is_xml_text(const content_type& ct) {
    return ct.type == "text" &&
           (ct.subtype == "xml" || ct.subtype == "xml-external-parsed-entity" ||
            ends_with_xml(ct.subtype));
}

bool is_other_xml(const content_type& ct) {
    return !ct.type.empty() && ct.type != "text" && !is_html(ct) &&
           (ct.subtype == "xml" || ct.subtype.starts_with("xml-") || ends_with_xml(ct.subtype));
}

bool is_json(const content_type& ct) {
    return (ct.type == "application" && ct.subtype == "json") || ct.subtype.ends_with("+json");
}

}  // namespace

void decode_body(std::string_view content_type_value, std::string_view body, text_sink& out) {
    const content_type ct = parse_content_type(content_type_value);
    auto charset = iana_charset(ct.charset);

    if (is_html(ct)) {
        if (auto meta = iana_charset(html_meta_charset(body))) charset = meta;
    } else if (is_other_xml(ct)) {
        const auto declared = iana_charset(xml_declared_charset(body));
        charset = declared ? declared : iana_charset("UTF-8");
    }

    if (charset) return decode_charset(*charset, body, out);
    if (is_xml_text(ct)) return decode_ascii(body, out);
    // JSON without a listed charset is UTF-8 by its own standard (RFC 8259);
    // bytes that are not UTF-8 still show one character each, below.
    if (is_json(ct) && decode_strict_utf8(body, out)) return;
    // ISO-8859-1 for text/ types and byte per character for the rest come to
    // the same characters.
    decode_latin1(body, out);
}

std::u16string decode_body(std::string_view content_type, std::string_view body) {
    text_sink out;
    decode_body(content_type, body, out);
    return out.finish();
}

}  // namespace orvo::detail
