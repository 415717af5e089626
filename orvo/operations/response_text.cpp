#include "response_text.h"

#include "error_table.h"
#include "text/body_decoding.h"
#include "text/text.h"

namespace orvo::detail {

namespace {

constexpr int kRegisterError = 400;

}  // namespace

void response_text(const answer& reply, text_sink& out) {
    if (is_success(reply.status))
        return decode_body(reply.header_value("Content-Type"), reply.body(), out);
    if (reply.status == kRegisterError)
        return out.append(
            explain_refusal(decode_body(reply.header_value("Content-Type"), reply.body())));
    out.append(widen_ascii(reply.status_line));
}

std::u16string response_text(const answer& reply) {
    text_sink out;
    response_text(reply, out);
    return out.finish();
}

}  // namespace orvo::detail
