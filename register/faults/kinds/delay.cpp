// delay:SECONDS: the answer held back before its first byte. A refusal the
// register makes (busy, a wrong key, ...) goes out at once: a register slow
// to answer is still quick to refuse.
#include <chrono>

#include "faults/fault.h"
#include "faults/rule_arguments.h"

namespace orvo::standin {
namespace {

constexpr double kMaxSeconds = 3600;

class delay final : public fault {
public:
    explicit delay(std::chrono::steady_clock::duration hold) : hold_(hold) {}
    delivery deliver(answer a) const override {
        const bool refused = a.code.has_value();
        delivery d = ordinary_delivery(std::move(a));
        if (!refused) d.hold = hold_;
        return d;
    }

private:
    std::chrono::steady_clock::duration hold_;
};

std::shared_ptr<const fault> make(std::string_view rule, std::optional<std::string_view> arg) {
    return std::make_shared<delay>(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds(rule, *arg, kMaxSeconds))));
}

}  // namespace

extern const fault_kind delay_kind{"delay", fault_kind::argument::required, &make};

}  // namespace orvo::standin
