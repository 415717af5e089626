#include "run_command.h"

#include <orvo/orvo.h>

#include "exchange_log.h"

namespace orvo::cli {

outcome run_command(const invocation& run, deadline_watch& deadlines, response_writer& response,
                    const standard_stream* log) {
    outcome result;
    observer watch;
    // Called once connected, just before the request goes out.
    watch.request_sent = [&](std::string_view request) {
        deadlines.connected();
        if (log) log_request(*log, request, run.show_key);
    };
    watch.head_received = [&](const answer_head& head) {
        result.status = head.status;
        result.status_line = head.status_line;
        if (log) log_head(*log, head);
    };
    // A success's body is the text on standard output; a refusal's is shown apart.
    watch.body_received = [&](std::string_view body) {
        if (!result.status || is_success(*result.status)) return;
        if (*result.status == 400) result.body = body;
        if (log) log_body(*log, body);
    };
    const text_pieces pieces = [&](std::u16string_view piece) { response.write(piece); };
    const operands in{.number = run.operand,
                      .sale = run.sale,
                      .cash = run.cash,
                      .print = run.print,
                      .width = run.width};
    // The text comes in pieces as it is decoded; nothing is left to return.
    perform(run.what, {run.host, run.port}, run.key, in, deadlines.token(), watch, pieces);
    return result;
}

}  // namespace orvo::cli
