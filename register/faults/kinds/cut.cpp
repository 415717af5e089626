// cut: the head with the whole length, then half the body, then the
// connection closes: an answer cut short of its length.
#include "faults/fault.h"

namespace orvo::standin {
namespace {

class cut final : public fault {
public:
    delivery deliver(answer a) const override {
        delivery d = framed_delivery(a, framing::content_length);
        if (d.body) d.body = std::make_shared<const std::string>(*d.body, 0, d.body->size() / 2);
        return d;
    }
};

std::shared_ptr<const fault> make(std::string_view, std::optional<std::string_view>) {
    return std::make_shared<cut>();
}

}  // namespace

extern const fault_kind cut_kind{"cut", fault_kind::argument::none, &make};

}  // namespace orvo::standin
