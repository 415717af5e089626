#include "dispatch/control_paths.h"

#include <string>

#include <orvo/common/usage_error.h>

#include "platform/standard_streams.h"
#include "state/api_paths.h"

namespace orvo::standin {

using common::usage_error;
namespace {

constexpr std::string_view kTextType = "text/plain; charset=utf-8";

bool is_loopback(const boost::asio::ip::address& peer) {
    if (peer.is_v6() && peer.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, peer.to_v6())
            .is_loopback();
    return peer.is_loopback();
}

answer text_answer(unsigned status, std::string text) {
    return {status, std::string(kTextType), std::move(text), {}, {}};
}

answer not_allowed(const char* allowed) {
    answer a = status_page(405);
    a.headers.emplace_back("Allow", allowed);
    return a;
}

answer replace_faults(rule_list& rules, const std::vector<orvo::detail::form_field>& fields) {
    std::vector<fault_rule> replaced;
    try {
        for (const auto& f : fields) {
            if (f.name != "rule")
                return text_answer(
                    400, "unknown field '" + f.name + "': /_faults takes only rule fields\n");
            replaced.push_back(parse_fault_rule(f.value));
        }
    } catch (const usage_error& e) {
        return text_answer(400, std::string(e.what()) + "\n");
    }
    for (const std::string& warning : shadowed_rules(replaced))
        write_error("orvo-register: warning: " + warning + "\n");
    rules.replace(std::move(replaced));
    return text_answer(200, rules.text());
}

answer listed_requests(const request_list& requests) {
    answer a = json_answer(requests.json());
    a.headers.emplace_back("Orvo-Requests-Dropped", std::to_string(requests.dropped()));
    return a;
}

}  // namespace

bool is_control_request(std::string_view target, const boost::asio::ip::address& peer) {
    if (!target.starts_with('/')) return false;
    const std::string_view path = bare_path(target);
    return (path == "_faults" || path == "_requests" || path == "_reset") && is_loopback(peer);
}

answer control_answer(std::string_view method, std::string_view target,
                      const std::vector<orvo::detail::form_field>& fields, control_parts& parts) {
    const std::string_view path = bare_path(target);
    if (path == "_faults") {
        if (method == "GET") return text_answer(200, parts.faults.text());
        if (method == "POST") return replace_faults(parts.faults, fields);
        return not_allowed("GET, POST");
    }
    if (path == "_requests") {
        if (method == "GET") return listed_requests(parts.requests);
        return not_allowed("GET");
    }
    if (method != "POST") return not_allowed("POST");
    parts.requests.clear();
    parts.service.reset_state();
    parts.faults.reset();
    return text_answer(200, "");
}

}  // namespace orvo::standin
