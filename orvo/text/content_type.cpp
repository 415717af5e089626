#include "content_type.h"

#include <algorithm>

#include "ascii.h"

namespace orvo::detail {

namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower_ascii);
    return out;
}

}  // namespace

content_type parse_content_type(std::string_view value) {
    content_type result;
    const auto semicolon = value.find(';');
    const auto media = trim_blanks(value.substr(0, semicolon));
    const auto slash = media.find('/');
    result.type = lowered(trim_blanks(media.substr(0, slash)));
    if (slash != media.npos) result.subtype = lowered(trim_blanks(media.substr(slash + 1)));

    std::string_view params =
        semicolon == value.npos ? std::string_view{} : value.substr(semicolon + 1);
    while (!params.empty()) {
        const auto eq = params.find('=');
        if (eq == params.npos) break;
        const auto name = trim_blanks(params.substr(0, eq));
        params.remove_prefix(eq + 1);
        params = trim_blanks(params);
        std::string_view param_value;
        if (!params.empty() && params.front() == '"') {
            const auto close = params.find('"', 1);
            param_value = params.substr(1, close == params.npos ? params.npos : close - 1);
            params.remove_prefix(close == params.npos ? params.size() : close + 1);
            const auto next = params.find(';');
            params.remove_prefix(next == params.npos ? params.size() : next + 1);
        } else {
            const auto next = params.find(';');
            param_value = trim_blanks(params.substr(0, next));
            params.remove_prefix(next == params.npos ? params.size() : next + 1);
        }
        if (iequals_ascii(name, "charset") && result.charset.empty())
            result.charset = std::string(param_value);
    }
    return result;
}

}  // namespace orvo::detail
