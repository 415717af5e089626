// The program's commands: the client's operations, by their names in
// orvo::kOperations, with what orvo's help says of each.
#pragma once

#include <string_view>

#include <orvo/orvo.h>

namespace orvo::cli {

// The name of an operation's one positional argument in the help, or empty.
constexpr std::string_view operand_name(operand_kind kind) {
    switch (kind) {
    case operand_kind::shift: return "SHIFT";
    case operand_kind::transaction: return "ID";
    default: return "";
    }
}

constexpr std::string_view summary_of(operation id) {
    switch (id) {
    case operation::check_state: return "Check the register's state and the key";
    case operation::catalogs: return "Print the catalog table";
    case operation::items: return "Print the items table";
    case operation::taxes: return "Print the taxes table";
    case operation::cashiers: return "Print the cashiers table";
    case operation::shifts: return "Print the shifts table";
    case operation::shift_cheques: return "Print the cheques of one shift";
    case operation::shift_sales: return "Print the sales of one shift";
    case operation::transaction: return "Print one transaction";
    case operation::sale: return "Register a sale, with a text to print";
    }
    return "";
}

}  // namespace orvo::cli
