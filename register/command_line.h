// The stand-in's command line, read by CLI11.
#pragma once

#include <optional>

#include "settings.h"

namespace orvo::standin {

// Nothing when --help or --version was asked for and answered. Anything that
// cannot be used throws usage_error naming it. The key comes from --key,
// --key-file or ORVO_KEY, in that order.
std::optional<settings> parse_command_line(int argc, const char* const* argv);

}  // namespace orvo::standin
