#include "orvo/content_type.h"

#include <algorithm>

namespace orvo::detail {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

bool iequals_ascii(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return lower(x) == lower(y); });
}

content_type parse_content_type(std::string_view value) {
    content_type result;
    const auto semicolon = value.find(';');
    const auto media = trimmed(value.substr(0, semicolon));
    const auto slash = media.find('/');
    result.type = lowered(trimmed(media.substr(0, slash)));
    if (slash != media.npos) result.subtype = lowered(trimmed(media.substr(slash + 1)));

    std::string_view params = semicolon == value.npos ? std::string_view{} : value.substr(semicolon + 1);
    while (!params.empty()) {
        const auto eq = params.find('=');
        if (eq == params.npos) break;
        const auto name = trimmed(params.substr(0, eq));
        params.remove_prefix(eq + 1);
        params = trimmed(params);
        std::string_view param_value;
        if (!params.empty() && params.front() == '"') {
            const auto close = params.find('"', 1);
            param_value = params.substr(1, close == params.npos ? params.npos : close - 1);
            params.remove_prefix(close == params.npos ? params.size() : close + 1);
            const auto next = params.find(';');
            params.remove_prefix(next == params.npos ? params.size() : next + 1);
        } else {
            const auto next = params.find(';');
            param_value = trimmed(params.substr(0, next));
            params.remove_prefix(next == params.npos ? params.size() : next + 1);
        }
        if (iequals_ascii(name, "charset") && result.charset.empty())
            result.charset = std::string(param_value);
    }
    return result;
}

}  // namespace orvo::detail
