#include "orvo/exchange.h"

#include "orvo/address.h"
#include "orvo/answer_reader.h"
#include "orvo/connection.h"
#include "orvo/form_encoding.h"
#include "orvo/orvo.h"
#include "orvo/request_writer.h"
#include "orvo/response_text.h"

namespace orvo {

namespace detail {

std::u16string exchange(const std::u16string& address,
                        const std::vector<std::u16string>& fields,
                        std::chrono::milliseconds idle_timeout) {
    const address_parts parts = split_address(address);
    const std::uint16_t port = checked_port(parts);
    const std::string request = write_request(parts, encode_form(fields));

    connection register_link(parts.host, port, idle_timeout);
    register_link.send_all(request);
    return response_text(read_answer(register_link));
}

}  // namespace detail

std::u16string post_request(const std::u16string& address,
                            const std::vector<std::u16string>& fields) {
    return detail::exchange(address, fields, detail::kIdleTimeout);
}

}  // namespace orvo
