// orvo's command line, from any arguments: it is taken or refused with a
// usage error, never anything else; what it takes is a command that can be
// sent: a port of 1 to 65535, a host without a port, a width of 1 to 255.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <orvo/typed_address.h>

#include <orvo/common/usage_error.h>

#include "command_line.h"
#include "fuzz_text.h"
#include "invocation.h"

namespace {

using orvo::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args{"orvo"};
    while (!rest.empty() && args.size() < 64) args.emplace_back(orvo::fuzz::next_part(rest, '\0'));
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);

    try {
        auto parsed = orvo::cli::parse_command_line(static_cast<int>(args.size()), argv.data());
        auto* given = std::get_if<orvo::cli::arguments>(&parsed);
        if (!given) return 0;
        // Files are read apart (the key file's reader has a fuzzer of its
        // own); a name here could be any file, standard input included.
        given->key_file.reset();
        given->print_file.reset();
        const orvo::cli::invocation run = orvo::cli::make_invocation(*given);
        check(orvo::is_port_number(run.port), "a port that is no port number was taken");
        check(!orvo::holds_port(run.host), "a host with a port was taken");
        check(!run.host.empty(), "an empty host was taken");
        check(run.width >= 1, "a width of 0 was taken");
        check(!run.show_key || run.verbose, "--show-key was taken without --verbose");
    } catch (const orvo::common::usage_error&) {
    }
    return 0;
}
