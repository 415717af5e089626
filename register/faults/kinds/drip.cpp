// drip:BYTES: the answer sent BYTES a second.
#include <algorithm>
#include <chrono>

#include "faults/fault.h"
#include "faults/rule_arguments.h"

namespace orvo::standin {
namespace {

constexpr std::uint64_t kMaxRate = 1u << 30;

class drip final : public fault {
public:
    explicit drip(std::uint64_t rate) : rate_(rate) {}
    // A tenth of the rate every 100 ms, or single bytes further apart.
    delivery deliver(answer a) const override {
        delivery d = framed_delivery(a, framing::content_length);
        const auto tick =
            rate_ >= 10 ? std::chrono::milliseconds(100) : std::chrono::milliseconds(1000 / rate_);
        d.tick = tick;
        d.step = std::max<std::size_t>(1, rate_ * static_cast<std::uint64_t>(tick.count()) / 1000);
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
