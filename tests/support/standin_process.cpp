// What every platform's stand-in process does alike: its port from its
// first line, and a run to its end.
#include "standin_process.h"

namespace orvo::test {

std::uint16_t standin_process::port() {
    const std::string line = first_line();
    const auto colon = line.rfind(':');
    return static_cast<std::uint16_t>(std::stoul(line.substr(colon + 1)));
}

std::u16string standin_process::port_text() {
    const std::string digits = std::to_string(port());
    return {digits.begin(), digits.end()};
}

process_end run_standin(const std::vector<std::string>& args,
                        const std::vector<std::string>& environment) {
    standin_process p(args, environment);
    return p.finish();
}

}  // namespace orvo::test
