// The fixed example tables the stand-in answers with.
//
// The register's own answer format is not documented to us: these tables are
// a plausible guess (JSON, UTF-8, amounts in kopecks), not the register's
// format. Serve answers recorded from a real register (--data) where the
// exact form matters.
#pragma once

#include <string_view>

namespace orvo::standin {

std::string_view catalog_table();
std::string_view items_table();
std::string_view taxes_table();
std::string_view cashiers_table();
std::string_view check_state_answer();

}  // namespace orvo::standin
