#include "exchange.h"

#include <orvo/errors.h>

#include "http/address.h"
#include "http/answer_reader.h"
#include "http/form_encoding.h"
#include "http/request_writer.h"
#include "platform/connection.h"
#include "response_text.h"
#include "text/text_sink.h"

namespace orvo::detail {

// Tells every failure of one exchange whether the register may have acted on
// the request: once any byte of it went out, unless a whole answer came back
// that refused it. A whole success that cannot be shown counts as acted on.
class exchange_outcome {
public:
    explicit exchange_outcome(const connection& link) : link_(link) {}
    void answered(int status) { refused_ = !is_success(status); }
    void mark(error& failure) const noexcept {
        failure.request_went_out_ = link_.request_went_out() && !refused_;
    }

private:
    const connection& link_;
    bool refused_ = false;
};

namespace {

void stop_point(const std::stop_token& stop, const connection& link) {
    if (stop.stop_requested()) throw cancelled(link.request_went_out());
}

std::u16string answer_text(connection& link, exchange_outcome& outcome,
                           const exchange_options& options) {
    const answer reply = read_answer(link, options.watch);
    outcome.answered(reply.status);
    // Decoding a large body takes a while: a stop that came meanwhile wins.
    stop_point(options.stop, link);
    if (options.pieces && *options.pieces) {
        const text_pieces& hand_on = *options.pieces;
        text_sink out([&](std::u16string_view piece) {
            stop_point(options.stop, link);
            hand_on(piece);
        });
        response_text(reply, out, options.watch);
        return out.finish();
    }
    std::u16string text = response_text(reply, options.watch);
    stop_point(options.stop, link);
    return text;
}

}  // namespace

std::u16string exchange(const std::u16string& address, const std::vector<std::u16string>& fields,
                        const exchange_options& options) {
    const address_parts parts = split_address(address);
    const std::uint16_t port = checked_port(parts);
    const std::string request = write_request(parts, encode_form(fields));

    connection register_link(parts.host, port,
                             {options.idle_timeout, options.stop, options.lookup});
    exchange_outcome outcome(register_link);
    try {
        if (options.watch && options.watch->request_sent) options.watch->request_sent(request);
        register_link.send_all(request);
        return answer_text(register_link, outcome, options);
    } catch (error& failure) {
        outcome.mark(failure);
        throw;
    }
}

}  // namespace orvo::detail
