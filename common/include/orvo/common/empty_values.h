// CLI11 takes "--key=" as "--key" followed by the next argument as its value;
// "--key=" means an empty value, as "--key ''" does.
#pragma once

#include <string>
#include <vector>

namespace orvo::common {

// The arguments after the program's name, each "--name=" split into "--name"
// and an empty value; nothing after "--" is touched.
inline std::vector<std::string> with_empty_values(int argc, const char* const* argv) {
    std::vector<std::string> args;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const bool empty_value =
            arg.size() > 3 && arg.starts_with("--") && arg.find('=') == arg.size() - 1;
        if (!options_ended && empty_value) {
            arg.pop_back();
            args.push_back(std::move(arg));
            args.emplace_back();
            continue;
        }
        if (arg == "--") options_ended = true;
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace orvo::common
