// drip:BYTES: the answer sent BYTES a second, its first byte at once.
#include "faults/fault.h"
#include "faults/rule_arguments.h"

namespace orvo::standin {
namespace {

constexpr std::uint64_t kMaxRate = 1u << 30;

class drip final : public fault {
public:
    explicit drip(std::uint64_t rate) : rate_(rate) {}
    delivery deliver(answer a) const override {
        delivery d = framed_delivery(a, framing::content_length);
        d.rate = rate_;
        return d;
    }

private:
    std::uint64_t rate_;
};

std::shared_ptr<const fault> make(std::string_view rule, std::optional<std::string_view> arg) {
    return std::make_shared<drip>(whole_number(rule, *arg, 1, kMaxRate));
}

}  // namespace

extern const fault_kind drip_kind{"drip", fault_kind::argument::required, &make};

}  // namespace orvo::standin
