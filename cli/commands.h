// The program's commands: one per operation of the client.
#pragma once

#include <string_view>

namespace orvo::cli {

// The compiler does not tie this list to kCommands: an operation added here has no name or summary
// until it gets a row there.
enum class operation {
    check_state,
    catalogs,
    items,
    taxes,
    cashiers,
    shifts,
    cheques,
    sales,
    transaction,
    sale,
};

struct command {
    std::string_view name;
    operation what;
    std::string_view operand;  // the name of its one positional argument, or empty
    std::string_view summary;
};

// make_invocation repeats the operand names for its errors, "ID" for transaction and "SHIFT" for
// the rest, so a renamed operand has to change there too.
inline constexpr command kCommands[] = {
    {"check-state", operation::check_state, "", "Check the register's state and the key"},
    {"catalogs", operation::catalogs, "", "Print the catalog table"},
    {"items", operation::items, "", "Print the items table"},
    {"taxes", operation::taxes, "", "Print the taxes table"},
    {"cashiers", operation::cashiers, "", "Print the cashiers table"},
    {"shifts", operation::shifts, "", "Print the shifts table"},
    {"cheques", operation::cheques, "SHIFT", "Print the cheques of one shift"},
    {"sales", operation::sales, "SHIFT", "Print the sales of one shift"},
    {"transaction", operation::transaction, "ID", "Print one transaction"},
    {"sale", operation::sale, "", "Register a sale, with a text to print"},
};

}  // namespace orvo::cli
