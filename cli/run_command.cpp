#include "run_command.h"

#include <orvo/orvo.h>

#include "exchange_log.h"

namespace orvo::cli {
namespace {

text call(const invocation& r, std::stop_token stop, const observer& watch) {
    switch (r.what) {
    case operation::check_state: return check_state(r.host, r.port, r.key, stop, watch);
    case operation::catalogs: return get_catalogs(r.host, r.port, r.key, stop, watch);
    case operation::items: return get_items(r.host, r.port, r.key, stop, watch);
    case operation::taxes: return get_taxes(r.host, r.port, r.key, stop, watch);
    case operation::cashiers: return get_cashiers(r.host, r.port, r.key, stop, watch);
    case operation::shifts: return get_shifts(r.host, r.port, r.key, stop, watch);
    case operation::cheques:
        return get_shift_cheques(r.host, r.port, r.operand, r.key, stop, watch);
    case operation::sales: return get_shift_sales(r.host, r.port, r.operand, r.key, stop, watch);
    case operation::transaction:
        return get_transaction(r.host, r.port, r.operand, r.key, stop, watch);
    case operation::sale:
        return sale(r.host, r.port, r.sale, r.cash, r.key, r.print, r.width, stop, watch);
    }
    return {};  // unreachable: every operation has its case
}

}  // namespace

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
    watch.text_piece = [&](std::u16string_view piece) { response.write(piece); };
    response.write(call(run, deadlines.token(), watch));  // empty: the pieces came above
    return result;
}

}  // namespace orvo::cli
