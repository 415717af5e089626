// Pieces of a recorded request, for tests that check one part of it.
#pragma once

#include <string>

namespace orvo::test {

inline std::string request_line(const std::string& request) {
    return request.substr(0, request.find("\r\n"));
}

inline std::string request_body(const std::string& request) {
    auto end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

inline std::string header_block(const std::string& request) {
    auto start = request.find("\r\n");
    auto end = request.find("\r\n\r\n");
    if (start == std::string::npos || end == std::string::npos) return {};
    return request.substr(start + 2, end - start);
}

}  // namespace orvo::test
