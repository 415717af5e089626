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

// Reads the attributes of one tag; the position starts after the tag name
// and ends at its ">" once next() finds no more.
class attribute_reader {
public:
    attribute_reader(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

    std::size_t position() const { return pos_; }

    bool next(attribute& out) {
        while (pos_ < text_.size() && (is_space(text_[pos_]) || text_[pos_] == '/')) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] == '>') return false;
        const std::size_t name_start = pos_;
        while (pos_ < text_.size() && !is_space(text_[pos_]) && text_[pos_] != '=' &&
               text_[pos_] != '>')
            ++pos_;
        out.name = text_.substr(name_start, pos_ - name_start);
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

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return iequals_ascii(text.substr(0, prefix.size()), prefix);
}

std::string meta_charset(attribute_reader& reader) {
    attribute a;
    std::string_view charset, content;
    bool content_type_equiv = false;
    while (reader.next(a)) {
        if (iequals_ascii(a.name, "charset"))
            charset = a.value;
        else if (iequals_ascii(a.name, "content"))
            content = a.value;
        else if (iequals_ascii(a.name, "http-equiv"))
            content_type_equiv = iequals_ascii(a.value, "content-type");
    }
    if (!charset.empty()) return std::string(charset);
    if (content_type_equiv) return std::string(charset_in_content(content));
    return {};
}

}  // namespace

// Walks the head as the HTML standard's prescan does: a comment hides
// everything up to its "-->" (the dashes of its "<!--" count), or up to the
// end when it is never closed.
std::string html_meta_charset(std::string_view document) {
    for (std::size_t pos = document.find('<'); pos != document.npos;
         pos = document.find('<', pos)) {
        const auto tag = document.substr(pos);
        if (tag.starts_with("<!--"sv)) {
            const auto close = document.find("-->"sv, pos + 2);
            if (close == document.npos) return {};
            pos = close + 3;
        } else if (starts_with_ignoring_case(tag, "</head"sv) ||
                   starts_with_ignoring_case(tag, "<body"sv)) {
            return {};
        } else if (starts_with_ignoring_case(tag, "<meta"sv) &&
                   (tag.size() == 5 || is_space(tag[5]) || tag[5] == '/')) {
            attribute_reader reader(document, pos + 5);
            if (auto charset = meta_charset(reader); !charset.empty()) return charset;
            pos = reader.position();
        } else {
            ++pos;
        }
    }
    return {};
}

std::string xml_declared_charset(std::string_view document) {
    if (document.starts_with("\xEF\xBB\xBF"sv)) return "UTF-8";
    if (document.starts_with("\0\0\xFE\xFF"sv)) return "UTF-32BE";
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
