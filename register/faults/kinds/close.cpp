// close: no Content-Length; the body ends when the connection closes.
#include "faults/fault.h"

namespace orvo::standin {
namespace {

class close final : public fault {
public:
    delivery deliver(answer a) const override { return framed_delivery(a, framing::to_close); }
};

std::shared_ptr<const fault> make(std::string_view, std::optional<std::string_view>) {
    return std::make_shared<close>();
}

}  // namespace

extern const fault_kind close_kind{"close", fault_kind::argument::none, &make};

}  // namespace orvo::standin
