/*
 * Chooses by status what becomes the text: the decoded body for 200 to 299, the explained body for
 * 400.
 */
#include "response_text.h"

#include "body_decoding.h"
#include "error_table.h"
#include "text.h"

namespace orvo::detail {

namespace {

constexpr int kRegisterError = 400;

}  // namespace

std::u16string response_text(const answer& reply) {
    if (reply.status >= 200 && reply.status <= 299)
        return decode_body(reply.header_value("Content-Type"), reply.body());
    if (reply.status == kRegisterError)
        return explain_refusal(decode_body(reply.header_value("Content-Type"), reply.body()));
    // For example a 404: its body is not decoded.
    return widen_ascii(reply.status_line);
}

}  // namespace orvo::detail
