/*
 * Walks the register's transactions by number from 1, fetching each through the library and
 * cutting its print text out of the raw JSON. The observer's callbacks fill in the status and body
 * of each answer, print_of finds the member in that body, and unescaped undoes one escape at a
 * time. The walk returns its list only on the answer for an unknown number; any other answer it
 * can't use throws, so a partial list never passes for a complete one.
 */
#include "read_back.h"

#include <orvo/orvo.h>

#include <stdexcept>

namespace orvo::soak {
namespace {

// Ends with the value's opening quote, so the text starts right after the match. Quotes inside a
// value are escaped, so a text that itself holds these characters does not match.
constexpr std::string_view kPrintMember = "\"print\":\"";
constexpr std::string_view kUnknownTransaction = "-7";

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("a JSON escape with a bad hex digit");
}

// The stand-in escapes ", \, CR, LF, TAB and the other control characters
// (as \u00XX); a print text holds no other.
char unescaped(std::string_view json, std::size_t& pos) {
    // pos stands on the backslash on entry and on the escape's last character on return; the
    // caller's loop then steps past it. at() throws when the JSON ends right after the backslash.
    const char c = json.at(++pos);
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'u': {
        // substr stops at the end of the JSON, so an escape cut short shows as fewer than four
        // digits.
        const std::string_view digits = json.substr(pos + 1, 4);
        if (digits.size() != 4 || digits.substr(0, 2) != "00")
            throw std::runtime_error("a JSON escape the stand-in does not write");
        pos += 4;
        return static_cast<char>(hex_digit(digits[2]) * 16 + hex_digit(digits[3]));
    }
    default: return c;
    }
}

}  // namespace

std::optional<std::string> print_of(std::string_view transaction_json) {
    const auto start = transaction_json.find(kPrintMember);
    if (start == std::string_view::npos) return std::nullopt;
    std::string text;
    for (std::size_t pos = start + kPrintMember.size(); pos < transaction_json.size(); ++pos) {
        const char c = transaction_json[pos];
        if (c == '"') return text;
        text += c == '\\' ? unescaped(transaction_json, pos) : c;
    }
    throw std::runtime_error("a print text without its end: " + std::string(transaction_json));
}

std::vector<std::string> read_recorded_prints(const register_target& target) {
    const orvo::text host = register_target::wide(target.host);
    const orvo::text port = register_target::wide(target.port);
    const orvo::text key = register_target::wide(target.key);
    std::vector<std::string> prints;
    for (std::uint64_t number = 1;; ++number) {
        // Stays -1 if no head arrives, which the check for 200 below turns into an error.
        int status = -1;
        std::string body;
        orvo::observer watch;
        watch.head_received = [&status](const orvo::answer_head& head) { status = head.status; };
        watch.body_received = [&body](std::string_view bytes) { body = bytes; };
        orvo::get_transaction(host, port, register_target::wide(std::to_string(number)), key, {},
                              watch);
        // An unknown transaction is refused as a bad request; a bad key
        // would end the walk before the example sales.
        if (status == 400 && body == kUnknownTransaction) return prints;
        // A 400 with any other body ends up here too, so it is not taken for the end of the list.
        if (status != 200)
            throw std::runtime_error("transaction " + std::to_string(number) +
                                     " read back with status " + std::to_string(status));
        const auto print = print_of(body);
        if (!print)
            throw std::runtime_error("transaction " + std::to_string(number) +
                                     " has no print text: " + body);
        // Empty texts are kept, so the text of transaction n is at index n - 1.
        prints.push_back(*print);
    }
}

}  // namespace orvo::soak
