#include "charset_sniffing.h"

#include <algorithm>

#include "ascii.h"

namespace orvo::detail {

namespace {

using namespace std::string_view_literals;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

struct attribute {
    std::string_view name;
    std::string_view value;
};

// Reads the attributes of one tag; pos starts after the tag name and ends
// after its ">".
class attribute_reader {
public:
    attribute_reader(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

    // Each call that returns true moves the position forward, even at a stray "=", which gives an
    // empty name, so a loop over next() ends.
    bool next(attribute& out) {
        while (pos_ < text_.size() && (is_space(text_[pos_]) || text_[pos_] == '/')) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] == '>') return false;
        const std::size_t name_start = pos_;
        while (pos_ < text_.size() && !is_space(text_[pos_]) && text_[pos_] != '=' &&
               text_[pos_] != '>')
            ++pos_;
        out.name = text_.substr(name_start, pos_ - name_start);
        // Callers reuse one attribute, so a name without "=" must not keep the value read before
        // it.
        out.value = {};
        skip_spaces();
        if (pos_ < text_.size() && text_[pos_] == '=') {
            ++pos_;
            skip_spaces();
            out.value = value();
        }
        return true;
    }

private:
    void skip_spaces() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }

    std::string_view value() {
        if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'')) {
            const char quote = text_[pos_++];
            // An unclosed quote takes the rest of the text; this clamp and the one on pos_ keep
            // the position from passing the end.
            const auto close = std::min(text_.find(quote, pos_), text_.size());
            const auto v = text_.substr(pos_, close - pos_);
            pos_ = std::min(close + 1, text_.size());
            return v;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !is_space(text_[pos_]) && text_[pos_] != '>') ++pos_;
        return text_.substr(start, pos_ - start);
    }

    std::string_view text_;
    std::size_t pos_;
};

// "text/html; charset=x" -> "x"
std::string_view charset_in_content(std::string_view content) {
    const auto at = ifind_ascii(content, "charset"sv);
    if (at == content.npos) return {};
    auto rest = content.substr(at + 7);
    while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
    // Only the first "charset" is tried: in "charset; charset=x" a ";" follows it, so the result
    // is empty.
    if (rest.empty() || rest.front() != '=') return {};
    rest.remove_prefix(1);
    while (!rest.empty() && (is_space(rest.front()) || rest.front() == '"' || rest.front() == '\''))
        rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !is_space(rest[end]) && rest[end] != ';' && rest[end] != '"' &&
           rest[end] != '\'')
        ++end;
    return rest.substr(0, end);
}

std::string meta_charset(std::string_view text, std::size_t pos) {
    attribute a;
    attribute_reader reader(text, pos);
    std::string_view charset, content;
    bool content_type_equiv = false;
    while (reader.next(a)) {
        if (iequals_ascii(a.name, "charset")) charset = a.value;
        else if (iequals_ascii(a.name, "content")) content = a.value;
        else if (iequals_ascii(a.name, "http-equiv"))
            content_type_equiv = iequals_ascii(a.value, "content-type");
    }
    if (!charset.empty()) return std::string(charset);
    if (content_type_equiv) return std::string(charset_in_content(content));
    return {};
}

}  // namespace

std::string html_meta_charset(std::string_view document) {
    const std::size_t head_end = std::min({ifind_ascii(document, "</head"sv), ifind_ascii(document, "<body"sv),
                                           document.size()});
    const auto head = document.substr(0, head_end);
    for (std::size_t pos = ifind_ascii(head, "<meta"sv); pos != head.npos;
         pos = ifind_ascii(head, "<meta"sv, pos + 5)) {
        const std::size_t after = pos + 5;
        if (after < head.size() && !is_space(head[after]) && head[after] != '/') continue;
        if (auto charset = meta_charset(head, after); !charset.empty()) return charset;
    }
    return {};
}

std::string xml_declared_charset(std::string_view document) {
    if (document.starts_with("\xEF\xBB\xBF"sv)) return "UTF-8";
    if (document.starts_with("\0\0\xFE\xFF"sv)) return "UTF-32BE";
    // Must come before the UTF-16LE test, whose two bytes also begin this mark.
    if (document.starts_with("\xFF\xFE\0\0"sv)) return "UTF-32LE";
    if (document.starts_with("\xFE\xFF"sv)) return "UTF-16BE";
    if (document.starts_with("\xFF\xFE"sv)) return "UTF-16LE";
    if (!document.starts_with("<?xml"sv)) return {};
    const auto decl = document.substr(0, document.find("?>"sv));
    attribute a;
    attribute_reader reader(decl, 5);
    while (reader.next(a))
        if (a.name == "encoding") return std::string(a.value);
    return {};
}

}  // namespace orvo::detail
