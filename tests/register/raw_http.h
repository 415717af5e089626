// Raw bytes to the stand-in on loopback and all it answers until it closes:
// for what the project's client never sends.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvo::test {

struct raw_answer {
    std::string bytes;
    bool reset = false;  // the connection ended with a reset
};

// Sends request (reading meanwhile, so an early answer is not lost), ends
// its side of the connection and reads until the stand-in closes, at most limit.
raw_answer raw_exchange(std::uint16_t port, std::string_view request,
                        std::chrono::milliseconds limit = std::chrono::seconds(10),
                        const char* address = "127.0.0.1");

// A form POST as curl sends it: HTTP/1.1, Host, the form's type and length.
std::string form_post(std::string_view path, std::string_view body,
                      std::string_view version = "HTTP/1.1");

// The body of an answer (after the empty line), the status code of its status line.
std::string body_of(const std::string& answer);
int status_of(const std::string& answer);
// The first header of that name, "(none)" when it has none.
std::string header_value(const std::string& answer, const std::string& name);

// A GET of path, the whole answer.
std::string get(std::uint16_t port, const std::string& path);

// POST /_faults with one field rule per rule; the answer's body.
std::string set_faults(std::uint16_t port, const std::vector<std::string>& rules);

}  // namespace orvo::test
