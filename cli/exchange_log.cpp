#include "exchange_log.h"

namespace orvo::cli {

std::string masked_key(std::string_view body) {
    // Form encoding leaves no "&" or "=" inside a name or value.
    std::string masked;
    for (std::size_t start = 0;;) {
        const std::size_t end = body.find('&', start);
        const std::string_view field = body.substr(start, end - start);
        masked += field.starts_with("key=") ? std::string_view("key=***") : field;
        if (end == std::string_view::npos) return masked;
        masked += '&';
        start = end + 1;
    }
}

void log_request(std::ostream& log, std::string_view request, bool show_key) {
    const std::size_t head_end = request.find("\r\n\r\n");
    std::string_view head = request.substr(0, head_end);
    const std::string_view body =
        head_end == std::string_view::npos ? std::string_view() : request.substr(head_end + 4);
    for (;;) {
        const std::size_t end = head.find("\r\n");
        log << "> " << head.substr(0, end) << '\n';
        if (end == std::string_view::npos) break;
        head.remove_prefix(end + 2);
    }
    log << "> \n> " << (show_key ? std::string(body) : masked_key(body)) << '\n' << std::flush;
}

void log_head(std::ostream& log, const answer_head& head) {
    log << "< " << head.status_line << '\n';
    for (const auto& [name, value] : head.headers) log << "< " << name << ": " << value << '\n';
    log << std::flush;
}

}  // namespace orvo::cli
