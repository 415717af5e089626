// size:BYTES: a table's answer grown to about BYTES in one line, its
// elements repeated inside its brackets.
#include "faults/fault.h"
#include "faults/rule_arguments.h"

namespace orvo::standin {
namespace {

constexpr std::uint64_t kMaxSize = 64u << 20;

class size final : public fault {
public:
    explicit size(std::uint64_t bytes) : bytes_(bytes) {}
    void change(answer& a) const override { a.body = grown(a.body); }

private:
    std::string grown(const std::string& body) const {
        if (body.size() < 3 || body.front() != '[' || body.back() != ']' || body.size() >= bytes_)
            return body;
        const std::string_view inner(body.data() + 1, body.size() - 2);
        std::string out = body.substr(0, body.size() - 1);
        while (out.size() + 1 < bytes_) {
            out += ',';
            out += inner;
        }
        return out + ']';
    }

    std::uint64_t bytes_;
};

std::shared_ptr<const fault> make(std::string_view rule, std::optional<std::string_view> arg) {
    const std::uint64_t bytes = whole_number(rule, *arg, 0, kMaxSize);
    if (bytes == 0) bad_rule(rule, "size:0 can never act: no answer is shorter than 0 bytes");
    return std::make_shared<size>(bytes);
}

}  // namespace

extern const fault_kind size_kind{"size", fault_kind::argument::required, &make};

}  // namespace orvo::standin
