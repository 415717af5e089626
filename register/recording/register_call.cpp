#include "recording/register_call.h"

#include <algorithm>
#include <stdexcept>

#include <orvo/common/utf8.h>
#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "session/wire_answer.h"
#include "text/ascii.h"

namespace orvo::standin {
namespace {

bool is_control(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; }

const std::string* content_type_of(const orvo::answer_head& head) {
    for (const orvo::header_field& h : head.headers)
        if (orvo::detail::iequals_ascii(h.name, "Content-Type")) return &h.value;
    return nullptr;
}

// The answer as it goes on to the caller and into the recording.
answer passed_on(const orvo::answer_head& head, std::string body,
                 const std::optional<std::u16string>& code) {
    if (head.status < 200 || head.status > 599)
        throw std::runtime_error("the register's status line '" + head.status_line +
                                 "' holds no status from 200 to 599");
    answer a;
    a.status = static_cast<unsigned>(head.status);
    if (const std::string* type = content_type_of(head)) a.content_type = *type;
    if (std::any_of(a.content_type.begin(), a.content_type.end(), is_control))
        throw std::runtime_error("the register's Content-Type holds a control character");
    if (has_body(a.status)) a.body = std::move(body);
    if (code) a.code = orvo::common::encode_utf8(*code);
    return a;
}

}  // namespace

std::optional<std::vector<std::u16string>> console_fields(
    const std::vector<orvo::detail::form_field>& fields) {
    std::vector<std::u16string> lines;
    for (const orvo::detail::form_field& f : fields) {
        const auto line = orvo::common::decode_utf8(f.name + "=" + f.value);
        if (!line) return std::nullopt;
        lines.push_back(*line);
    }
    return lines;
}

answer ask_register(const std::u16string& url, const std::vector<std::u16string>& fields,
                    std::stop_token stop) {
    std::optional<orvo::answer_head> head;
    std::optional<std::string> body;
    std::optional<std::u16string> code;
    orvo::observer watch;
    watch.head_received = [&](const orvo::answer_head& h) { head = h; };  // the last is its own
    watch.body_received = [&](std::string_view b) { body = std::string(b); };
    watch.refusal_code = [&](std::u16string_view c) { code = std::u16string(c); };
    // The text is not wanted: pieces dropped as they come keep it from being held.
    const orvo::text_pieces dropped = [](std::u16string_view) {};
    try {
        orvo::post_request(url, fields, std::move(stop), watch, dropped);
    } catch (const orvo::error&) {
        const bool whole = head && (body || !has_body(static_cast<unsigned>(head->status)));
        if (!whole || head->status < 200) throw;
    }
    if (!head) throw std::runtime_error("the register's answer had no head");
    return passed_on(*head, body.value_or(""), code);
}

}  // namespace orvo::standin
