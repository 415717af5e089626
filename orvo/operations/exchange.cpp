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

namespace {

void stop_point(const std::stop_token& stop, const connection& link) {
    if (stop.stop_requested()) throw cancelled(link.request_went_out());
}

}  // namespace

std::u16string exchange(const std::u16string& address, const std::vector<std::u16string>& fields,
                        const exchange_options& options) {
    const address_parts parts = split_address(address);
    const std::uint16_t port = checked_port(parts);
    const std::string request = write_request(parts, encode_form(fields));

    connection register_link(parts.host, port,
                             {options.idle_timeout, options.stop, options.lookup});
    if (options.watch && options.watch->request_sent) options.watch->request_sent(request);
    register_link.send_all(request);
    const answer reply = read_answer(register_link, options.watch);
    // Decoding a large body takes a while: a stop that came meanwhile wins.
    stop_point(options.stop, register_link);
    if (options.pieces && *options.pieces) {
        const text_pieces& hand_on = *options.pieces;
        text_sink out([&](std::u16string_view piece) {
            stop_point(options.stop, register_link);
            hand_on(piece);
        });
        response_text(reply, out);
        return out.finish();
    }
    std::u16string text = response_text(reply);
    stop_point(options.stop, register_link);
    return text;
}

}  // namespace orvo::detail
