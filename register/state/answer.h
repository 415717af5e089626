// One answer of the stand-in, before any fault changes how it goes out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvo::standin {

struct answer {
    unsigned status = 200;
    std::string content_type;  // none when empty
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // more header lines
    std::optional<std::string> code;  // a refusal's code, as its body first said it
};

inline constexpr std::string_view kJsonType = "application/json; charset=utf-8";

inline answer json_answer(std::string body) {
    return {200, std::string(kJsonType), std::move(body), {}, {}};
}

// The register's refusal: status 400, the code as the body.
inline answer refusal(std::string_view code) {
    return {400, "text/plain", std::string(code), {}, std::string(code)};
}

// Status with its standard reason phrase and a small HTML page.
answer status_page(unsigned status);

}  // namespace orvo::standin
