/*
 * Formats a request, an answer's head and a body as marked lines for the log. Each log function
 * builds its whole text first and hands it to show() for a single write. Request bodies pass
 * through masked_key() unless the caller asks to show the key.
 */
#include "exchange_log.h"

#include <system_error>

namespace orvo::cli {
namespace {

// The log only shows the exchange: standard error gone or full must not
// change its course, least of all after a sale went out.
void show(const standard_stream& log, std::string_view text) {
    try {
        log.write(text);
    } catch (const std::system_error&) {
    }
}

}  // namespace

std::string masked_key(std::string_view body) {
    // Form encoding leaves no "&" or "=" inside a name or value.
    std::string masked;
    for (std::size_t start = 0;;) {
        const std::size_t end = body.find('&', start);
        const std::string_view field = body.substr(start, end - start);
        // The test is on the start of a field, so "key=abc&sale=1" becomes "key=***&sale=1" while
        // a field named "apikey" stays as it is.
        masked += field.starts_with("key=") ? std::string_view("key=***") : field;
        if (end == std::string_view::npos) return masked;
        masked += '&';
        start = end + 1;
    }
}

void log_request(const standard_stream& log, std::string_view request, bool show_key) {
    const std::size_t head_end = request.find("\r\n\r\n");
    std::string_view head = request.substr(0, head_end);
    // Without a blank line the whole request counts as head; the 4 skips the "\r\n\r\n" itself.
    const std::string_view body =
        head_end == std::string_view::npos ? std::string_view() : request.substr(head_end + 4);
    std::string shown;
    for (;;) {
        const std::size_t end = head.find("\r\n");
        shown.append("> ").append(head.substr(0, end)) += '\n';
        if (end == std::string_view::npos) break;
        head.remove_prefix(end + 2);
    }
    shown.append("> \n> ").append(show_key ? std::string(body) : masked_key(body)) += '\n';
    show(log, shown);
}

void log_head(const standard_stream& log, const answer_head& head) {
    std::string shown = "< " + head.status_line + '\n';
    for (const auto& [name, value] : head.headers)
        shown.append("< ").append(name).append(": ").append(value) += '\n';
    show(log, shown);
}

void log_body(const standard_stream& log, std::string_view body) {
    const std::string_view head = body.substr(0, kShownBody);
    std::string shown = "< \n< ";
    shown.append(head);
    // Keeps the note below on a line of its own when the cut falls inside a line: a body of 70000
    // bytes shows 65536 and reports 4464 more.
    if (!head.ends_with('\n')) shown += '\n';
    if (const std::size_t more = body.size() - head.size(); more > 0)
        shown += "< [" + std::to_string(more) + (more == 1 ? " more byte" : " more bytes") +
                 " not shown]\n";
    show(log, shown);
}

}  // namespace orvo::cli
