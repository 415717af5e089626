// size:BYTES: a successful answer made exactly BYTES long, in one line and
// still JSON: a table repeats its elements inside its brackets as often as
// they fit, and spaces fill the rest, before its closing bracket or after
// any other answer. A refusal keeps its code.
#include <vector>

#include "faults/fault.h"
#include "faults/rule_arguments.h"
#include "http/answer_reader.h"

namespace orvo::standin {
namespace {

// What the client takes as a body.
constexpr std::uint64_t kMaxSize = orvo::detail::kMaxBodyBytes;

std::string grown(const std::string& body, std::size_t bytes) {
    const bool table = body.size() >= 2 && body.front() == '[' && body.back() == ']';
    std::string out;
    out.reserve(bytes);
    if (!table) {
        out = body;
        out.resize(bytes, ' ');
        return out;
    }
    const std::string_view inner(body.data() + 1, body.size() - 2);
    out.append(body, 0, body.size() - 1);
    if (!inner.empty())
        while (out.size() + 1 + inner.size() + 1 <= bytes) {
            out += ',';
            out += inner;
        }
    out.resize(bytes - 1, ' ');
    return out + ']';
}

class size final : public fault {
public:
    explicit size(std::size_t bytes) : bytes_(bytes) {}

    delivery deliver(answer a) const override {
        if (a.status < 200 || a.status > 299 || a.body.size() >= bytes_)
            return ordinary_delivery(std::move(a));
        std::shared_ptr<const std::string> body = built_for(a.body);
        return ordinary_delivery(a, std::move(body));
    }

private:
    // Built once for each answer it grows and shared by every client that
    // gets it: a grown answer lives while an exchange holds it, the last one
    // as long as the rule. The stand-in answers on one thread.
    std::shared_ptr<const std::string> built_for(const std::string& source) const {
        std::erase_if(built_, [](const built& b) { return b.bytes.expired(); });
        for (const built& b : built_)
            if (b.source == source) return b.bytes.lock();
        last_ = std::make_shared<const std::string>(grown(source, bytes_));
        built_.push_back({source, last_});
        return last_;
    }

    struct built {
        std::string source;
        std::weak_ptr<const std::string> bytes;
    };

    std::size_t bytes_;
    mutable std::vector<built> built_;
    mutable std::shared_ptr<const std::string> last_;
};

std::shared_ptr<const fault> make(std::string_view rule, std::optional<std::string_view> arg) {
    const std::uint64_t bytes = whole_number(rule, *arg, 0, kMaxSize);
    if (bytes == 0) bad_rule(rule, "size:0 can never act: no answer is shorter than 0 bytes");
    return std::make_shared<size>(static_cast<std::size_t>(bytes));
}

}  // namespace

extern const fault_kind size_kind{"size", fault_kind::argument::required, &make};

}  // namespace orvo::standin
