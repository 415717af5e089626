// reset: the request is read, then the connection is reset instead of answered.
#include "faults/fault.h"

namespace orvo::standin {
namespace {

class reset final : public fault {
public:
    delivery deliver(answer) const override {
        delivery d;
        d.end = delivery::ending::reset;
        return d;
    }
};

std::shared_ptr<const fault> make(std::string_view, std::optional<std::string_view>) {
    return std::make_shared<reset>();
}

}  // namespace

extern const fault_kind reset_kind{"reset", fault_kind::argument::none, &make};

}  // namespace orvo::standin
