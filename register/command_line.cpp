#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include <orvo/common/empty_values.h>
#include <orvo/common/input_file.h>
#include <orvo/common/system.h>
#include <orvo/common/usage_error.h>
#include <CLI/CLI.hpp>

#include "recording/register_url.h"

namespace orvo::standin {
namespace {

using common::usage_error;

constexpr const char* kDescription =
    "A stand-in for an Orvo fiscal cash register: it answers the ten paths of the register's\n"
    "web API on this machine, with example tables, the key check, the register's refusals,\n"
    "a sale recorded in memory, recorded answers and faults on request.";

constexpr const char* kFooter =
    "A RULE is PATH=KIND[:ARG][,times=N], PATH one of the ten paths or *; KIND one of\n"
    "refuse:CODE, status:N, delay:SECONDS, silent, reset, cut, chunked[:SIZE], close,\n"
    "drip:BYTES, charset:NAME, size:BYTES; with times=N it applies to the next N requests.\n"
    "From this machine: GET /_requests lists what was received, POST /_reset puts it all\n"
    "back to the start, GET /_faults shows the rules and POST /_faults replaces them (one\n"
    "field rule per rule).\n"
    "With --record-from URL, each request but a sale goes on to that register, and each\n"
    "2xx answer is kept as DIR/PATH.answer for a later --data DIR.\n"
    "Exit status: 0 after SIGINT or SIGTERM (on Windows Ctrl-C or Ctrl-Break), 2 when it\n"
    "cannot listen, 64 usage error.";

std::uint16_t port_number(const std::string& text) {
    // Five digits at most keep std::stoul from overflowing; anything else becomes 70000, which the
    // range check below refuses along with numbers such as 65536.
    const bool digits = !text.empty() && text.size() <= 5 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const unsigned long value = digits ? std::stoul(text) : 70000;
    if (value > 65535) throw usage_error("--port: '" + text + "' is no port number (0 to 65535)");
    return static_cast<std::uint16_t>(value);
}

constexpr std::chrono::milliseconds kMaxIdleTimeout{86'400'000};

// Digits with at most one ".", to the millisecond, above 0 and at most a day.
std::chrono::milliseconds idle_timeout(const std::string& text) {
    double seconds = 0;
    const bool plain = !text.empty() && text.find_first_not_of("0123456789.") == text.npos;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
    const auto ms = std::llround(seconds * 1000);
    if (!plain || ec != std::errc{} || end != text.data() + text.size() || ms < 1 ||
        ms > kMaxIdleTimeout.count())
        throw usage_error("--idle-timeout: '" + text +
                          "' is no number of seconds from 0.001 to 86400");
    return std::chrono::milliseconds(ms);
}

}  // namespace

std::optional<settings> parse_command_line(int argc, const char* const* argv) {
    settings s;
    std::string port;
    std::optional<std::string> key;
    std::optional<std::string> key_file;
    std::optional<std::string> record_from;
    std::vector<std::string> rules;
    std::string idle;

    CLI::App app{kDescription, "orvo-register"};
    app.footer(kFooter);
    app.set_version_flag("--version", "orvo-register " ORVO_VERSION, "Print the version and exit");
    app.add_option("--listen", s.listen,
                   "Address to listen on (default 127.0.0.1; ::1 or [::1] works)")
        ->type_name("ADDR");
    app.add_option("--port", port, "Port (default 8080; 0 takes a free one)")->type_name("PORT");
    CLI::Option* key_option =
        app.add_option("--key", key, "The web-API key it accepts (or ORVO_KEY; default empty)")
            ->type_name("KEY");
    app.add_option("--key-file", key_file,
                   "Take the key from the first line of FILE (at most 64 KiB)")
        ->type_name("FILE")
        ->excludes(key_option);
    CLI::Option* data_option =
        app.add_option("--data", s.data_dir, "Serve the recorded answers in DIR")->type_name("DIR");
    app.add_option("--record-from", record_from,
                   "Forward to the register at URL (but a sale) and record into --data DIR")
        ->type_name("URL")
        ->needs(data_option);
    app.add_option("--journal", s.journal, "Append one JSON line per exchange to FILE")
        ->type_name("FILE");
    app.add_option("--fault", rules, "Answer as RULE says (repeatable)")
        ->type_name("RULE")
        ->allow_extra_args(false);  // one rule per --fault
    app.add_option("--idle-timeout", idle,
                   "Close a connection that takes longer to send its request, or to take a "
                   "byte of its answer (default 60)")
        ->type_name("SECONDS");
    app.add_flag("-q,--quiet", s.quiet, "No line per exchange");

    try {
        std::vector<std::string> args = common::with_empty_values(argc, argv);
        std::reverse(args.begin(), args.end());  // CLI11 takes them last first
        app.parse(args);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e);
        return std::nullopt;
    } catch (const CLI::CallForVersion& e) {
        app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        throw usage_error(e.what());
    }

    if (!port.empty() || app.count("--port")) s.port = port_number(port);
    if (app.count("--idle-timeout")) s.idle_timeout = idle_timeout(idle);
    if (key)
        s.key = *key;
    else if (key_file)
        s.key = common::read_first_line(*key_file, "--key-file", common::kKeyLineLimit);
    else if (std::optional<std::string> env = common::environment_value("ORVO_KEY"))
        s.key = std::move(*env);
    for (const std::string& rule : rules) s.faults.push_back(parse_fault_rule(rule));
    if (record_from) s.record_from = register_url(*record_from);
    return s;
}

}  // namespace orvo::standin
