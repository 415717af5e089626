// A fault kind's behaviour, with the argument its rule gave: what it puts in
// place of the register's answer, how it changes that answer, and how the
// answer goes out. Each kind lives in a file of its own under faults/kinds/
// and is named in the list of kinds (faults/kinds.cpp).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "session/delivery.h"
#include "session/wire_answer.h"
#include "state/answer.h"

namespace orvo::standin {

class fault {
public:
    virtual ~fault() = default;
    // An answer in place of the register's: the register is not asked, so
    // no sale is recorded.
    virtual std::optional<answer> instead() const { return std::nullopt; }
    // Changes the register's answer.
    virtual void change(answer&) const {}
    // How the answer goes out.
    virtual delivery deliver(answer a) const { return ordinary_delivery(std::move(a)); }
};

struct fault_kind {
    enum class argument { none, optional, required };

    std::string_view name;
    argument takes;
    // Reads the argument (none when the rule gave none); rule names the
    // whole rule in a bad_rule.
    std::shared_ptr<const fault> (*make)(std::string_view rule,
                                         std::optional<std::string_view> arg);
};

// Every kind, in the order the manual lists them.
std::span<const fault_kind* const> fault_kinds();

}  // namespace orvo::standin
