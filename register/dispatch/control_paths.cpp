#include "dispatch/control_paths.h"

#include "state/api_paths.h"
#include "usage_error.h"

namespace orvo::standin {
namespace {

bool is_loopback(const boost::asio::ip::address& peer) {
    if (peer.is_v6() && peer.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, peer.to_v6())
            .is_loopback();
    return peer.is_loopback();
}

}  // namespace

bool is_control_request(std::string_view method, std::string_view target,
                        const boost::asio::ip::address& peer) {
    return method == "POST" && target.starts_with('/') && bare_path(target) == "_faults" &&
           is_loopback(peer);
}

answer replace_faults(std::vector<fault_rule>& rules,
                      const std::vector<orvo::detail::form_field>& fields) {
    std::vector<fault_rule> replaced;
    try {
        for (const auto& f : fields)
            if (f.name == "rule") replaced.push_back(parse_fault_rule(f.value));
    } catch (const usage_error& e) {
        return {400, "text/plain; charset=utf-8", std::string(e.what()) + "\n"};
    }
    rules = std::move(replaced);
    std::string in_force;
    for (const fault_rule& rule : rules) in_force += rule.text() + "\n";
    return {200, "text/plain; charset=utf-8", std::move(in_force)};
}

}  // namespace orvo::standin
