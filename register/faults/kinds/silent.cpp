// silent: the request is read and the register asks, but no byte of an
// answer comes until the client gives up.
#include "faults/fault.h"

namespace orvo::standin {
namespace {

class silent final : public fault {
public:
    delivery deliver(answer) const override {
        delivery d;
        d.end = delivery::ending::silent;
        return d;
    }
};

std::shared_ptr<const fault> make(std::string_view, std::optional<std::string_view>) {
    return std::make_shared<silent>();
}

}  // namespace

extern const fault_kind silent_kind{"silent", fault_kind::argument::none, &make};

}  // namespace orvo::standin
