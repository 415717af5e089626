// The control paths, by which a test suite on this machine steers the
// stand-in: GET and POST /_faults, GET /_requests, POST /_reset. Only
// loopback peers reach them; to any other they are paths outside the ten.
#pragma once

#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "faults/rule_list.h"
#include "http/form_decoding.h"
#include "records/request_list.h"
#include "state/answer.h"
#include "state/api_service.h"

namespace orvo::standin {

bool is_control_request(std::string_view target, const boost::asio::ip::address& peer);

struct control_parts {
    rule_list& faults;
    request_list& requests;
    api_service& service;
};

// The answer of a control request. POST /_faults takes only "rule" fields,
// each one rule, none clearing them; a bad field or rule changes nothing and
// is named in a 400. A rule shadowed by an earlier one is taken, with a
// warning on standard error.
answer control_answer(std::string_view method, std::string_view target,
                      const std::vector<orvo::detail::form_field>& fields, control_parts& parts);

}  // namespace orvo::standin
