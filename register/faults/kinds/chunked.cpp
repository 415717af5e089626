// chunked[:SIZE]: Transfer-Encoding: chunked, in chunks of SIZE bytes.
#include "faults/fault.h"
#include "faults/rule_arguments.h"

namespace orvo::standin {
namespace {

constexpr std::uint64_t kDefaultSize = 4096;
constexpr std::uint64_t kMaxSize = 16u << 20;

class chunked final : public fault {
public:
    explicit chunked(std::size_t size) : size_(size) {}
    delivery deliver(answer a) const override {
        return framed_delivery(a, framing::chunked, size_);
    }

private:
    std::size_t size_;
};

std::shared_ptr<const fault> make(std::string_view rule, std::optional<std::string_view> arg) {
    return std::make_shared<chunked>(arg ? whole_number(rule, *arg, 1, kMaxSize) : kDefaultSize);
}

}  // namespace

extern const fault_kind chunked_kind{"chunked", fault_kind::argument::optional, &make};

}  // namespace orvo::standin
