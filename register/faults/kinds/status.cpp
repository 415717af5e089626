// status:N: status N with its standard reason phrase and a small HTML page,
// as a web server in front of the register would answer.
#include <ostream>  // status.hpp of Boost 1.74 needs it first

#include <boost/beast/http/status.hpp>

#include "faults/fault.h"
#include "faults/rule_arguments.h"

namespace orvo::standin {
namespace {

class status final : public fault {
public:
    explicit status(unsigned number) : number_(number) {}
    std::optional<answer> instead() const override { return status_page(number_); }

private:
    unsigned number_;
};

std::shared_ptr<const fault> make(std::string_view rule, std::optional<std::string_view> arg) {
    const auto number = static_cast<unsigned>(whole_number(rule, *arg, 100, 599));
    namespace http = boost::beast::http;
    if (http::int_to_status(number) == http::status::unknown)
        bad_rule(rule, "status " + std::string(*arg) + " has no standard reason phrase");
    return std::make_shared<status>(number);
}

}  // namespace

extern const fault_kind status_kind{"status", fault_kind::argument::required, &make};

}  // namespace orvo::standin
