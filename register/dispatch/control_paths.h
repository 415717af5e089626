// POST /_faults: a test suite replaces the fault rules while the stand-in
// runs. Only peers on this machine may.
#pragma once

#include <string_view>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "faults/fault_rules.h"
#include "form_decoding.h"
#include "state/answer.h"

namespace orvo::standin {

bool is_control_request(std::string_view method, std::string_view target,
                        const boost::asio::ip::address& peer);

// Every field "rule" is one rule; none clears them. A bad rule changes
// nothing and is named in a 400 answer; else 200 with the rules now in force.
answer replace_faults(std::vector<fault_rule>& rules,
                      const std::vector<orvo::detail::form_field>& fields);

}  // namespace orvo::standin
