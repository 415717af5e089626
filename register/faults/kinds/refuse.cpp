// refuse:CODE: the register's refusal, 400 with CODE as its body, whatever
// CODE is: a client must cope with a code it does not know, or no number.
#include <string>

#include "faults/fault.h"

namespace orvo::standin {
namespace {

class refuse final : public fault {
public:
    explicit refuse(std::string code) : code_(std::move(code)) {}
    std::optional<answer> instead() const override { return refusal(code_); }

private:
    std::string code_;
};

std::shared_ptr<const fault> make(std::string_view, std::optional<std::string_view> arg) {
    return std::make_shared<refuse>(std::string(*arg));
}

}  // namespace

extern const fault_kind refuse_kind{"refuse", fault_kind::argument::required, &make};

}  // namespace orvo::standin
