#include "exchange.h"

#include "address.h"
#include "answer_reader.h"
#include "connection.h"
#include "form_encoding.h"
#include "request_writer.h"
#include "response_text.h"

namespace orvo::detail {

std::u16string exchange(const std::u16string& address, const std::vector<std::u16string>& fields,
                        const exchange_options& options) {
    const address_parts parts = split_address(address);
    const std::uint16_t port = checked_port(parts);
    const std::string request = write_request(parts, encode_form(fields));

    connection register_link(parts.host, port, options.idle_timeout);
    if (options.watch && options.watch->request_sent) options.watch->request_sent(request);
    register_link.send_all(request);
    return response_text(read_answer(register_link));
}

}  // namespace orvo::detail
