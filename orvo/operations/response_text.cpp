#include "response_text.h"

#include "error_table.h"
#include "text/body_decoding.h"
#include "text/text.h"

namespace orvo::detail {

namespace {

constexpr int kRegisterError = 400;

}  // namespace

void response_text(const answer& reply, text_sink& out, const observer* watch) {
    if (is_success(reply.status))
        return decode_body(reply.header_value("Content-Type"), reply.body(), out);
    if (reply.status == kRegisterError) {
        const std::u16string code = decode_body(reply.header_value("Content-Type"), reply.body());
        if (watch && watch->refusal_code) watch->refusal_code(code);
        return out.append(explain_refusal(code));
    }
    out.append(widen_ascii(reply.status_line));
}

std::u16string response_text(const answer& reply, const observer* watch) {
    text_sink out;
    response_text(reply, out, watch);
    return out.finish();
}

}  // namespace orvo::detail
