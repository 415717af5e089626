#include "command_line.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include <orvo/common/empty_values.h>
#include <orvo/common/usage_error.h>

namespace orvo::cli {

using common::usage_error;
using common::with_empty_values;

namespace {

constexpr const char* kDescription =
    "Sends one request to the web API of an Orvo fiscal cash register and prints its answer.";

constexpr const char* kFooter =
    "Options may also follow the command; the environment variables ORVO_HOST, ORVO_PORT and\n"
    "ORVO_KEY stand in for options not given.\n"
    "Each wait for the register to take or send a byte ends after 60 seconds, but a register\n"
    "that drips its answer holds the request longer and connecting waits as long as the\n"
    "system does: --max-time and --connect-timeout bound them.\n"
    "Exit status: 0 answered with a 2xx status, 1 refused (the answer is still printed),\n"
    "2 failed (no connection, a time limit, an answer that cannot be explained),\n"
    "64 usage error, 130 interrupted by Ctrl-C, 141 standard output closed (SIGPIPE).";

void add_connection_options(CLI::App& app, arguments& a) {
    app.add_option("--host", a.host,
                   "The register's name or IP address, without a port (or ORVO_HOST); required")
        ->type_name("HOST");
    app.add_option("--port", a.port, "Its web API's port, 1 to 65535 (or ORVO_PORT; default 8080)")
        ->type_name("PORT");
    CLI::Option* key =
        app.add_option("--key", a.key, "The web-API key (or ORVO_KEY; default empty)")
            ->type_name("KEY");
    app.add_option("--key-file", a.key_file,
                   "Read the key from the first line of FILE (at most 64 KiB)")
        ->type_name("FILE")
        ->excludes(key);
    app.add_option("--max-time", a.max_time,
                   "Fail when the whole exchange takes longer than SECONDS (decimals allowed)")
        ->type_name("SECONDS");
    app.add_option("--connect-timeout", a.connect_timeout,
                   "Fail when the name lookup and connect take longer than SECONDS")
        ->type_name("SECONDS");
    app.add_flag("-v,--verbose", a.verbose,
                 "Show the exchange on standard error, the key as ***, a refusal's body");
    app.add_flag("--show-key", a.show_key, "Show the key's value in the --verbose output");
}

// These belong to the sale subcommand alone, so its required options are demanded only when that
// command is given.
void add_sale_options(CLI::App& sale, arguments& a) {
    sale.add_option("--sale", a.sale, "The sale's cost")->type_name("SALE")->required();
    sale.add_option("--cash", a.cash, "The cash paid")->type_name("CASH")->required();
    CLI::Option* print =
        sale.add_option("--print", a.print, "Text to print, its line breaks as CR LF")
            ->type_name("TEXT");
    sale.add_option("--print-file", a.print_file,
                    "Read the text to print from FILE (- for standard input)")
        ->type_name("FILE")
        ->excludes(print);
    sale.add_option("--width", a.width, "Characters per printed line, 1 to 255 (default 32)")
        ->type_name("N");
}

using command_apps = std::vector<std::pair<const CLI::App*, operation>>;

// CLI11 keeps what it does not know: an unknown command, an unknown option
// or a stray argument, told apart here.
operation chosen_command(const CLI::App& app, const command_apps& commands) {
    const auto chosen = std::find_if(commands.begin(), commands.end(),
                                     [](const auto& c) { return c.first->parsed(); });
    const bool command_given = chosen != commands.end();
    const std::vector<std::string> extra = app.remaining();
    if (!extra.empty()) {
        const std::string& first = extra.front();
        const std::string command = command_given ? chosen->first->get_name() : "";
        if (first.starts_with("-")) throw usage_error("unknown option '" + first + "'", command);
        if (!command_given) throw usage_error("unknown command '" + first + "'");
        throw usage_error("unexpected argument '" + first + "'", command);
    }
    if (!command_given) throw usage_error("no command given");
    return chosen->second;
}

// A fault CLI11 found: the command's own when it names one of the command's
// options or its operand, so that the hint points to the command's help.
usage_error parse_fault(const CLI::ParseError& e, const command_apps& commands) {
    const std::string message = e.what();
    for (const auto& [sub, id] : commands) {
        if (!sub->parsed()) continue;
        for (const CLI::Option* own : sub->get_options())
            if (message.find(own->get_name()) != std::string::npos)
                return usage_error(message, sub->get_name());
    }
    return usage_error(message);
}

// CLI11 writes the help itself; the caller writes it out, and so learns
// when standard output cannot take it.
help_text help_of(const CLI::App& app, const CLI::Error& asked) {
    std::ostringstream text, ignored;
    // For a help or version request, exit() writes to the first stream; its exit code is not
    // needed here.
    app.exit(asked, text, ignored);
    return {text.str()};
}

}  // namespace

std::variant<arguments, help_text> parse_command_line(int argc, const char* const* argv) {
    arguments a;
    CLI::App app{kDescription, "orvo"};
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.footer(kFooter);
    app.require_subcommand(0, 1);
    app.fallthrough();
    app.set_version_flag("--version", "orvo " ORVO_VERSION, "Print the version and exit");
    add_connection_options(app, a);

    command_apps commands;
    for (const operation_entry& c : kOperations) {
        CLI::App* sub = app.add_subcommand(std::string(c.command), std::string(summary_of(c.id)));
        sub->group("Commands");
        sub->footer("The options of orvo (see orvo --help) may follow the command.");
        if (const std::string_view operand = operand_name(c.operand); !operand.empty())
            sub->add_option(std::string(operand), a.operand, "As the register numbers it")
                ->required();
        if (c.operand == operand_kind::sale) add_sale_options(*sub, a);
        commands.emplace_back(sub, c.id);
    }

    app.allow_extras();  // see chosen_command
    std::vector<std::string> args = with_empty_values(argc, argv);
    std::reverse(args.begin(), args.end());  // CLI11 takes them last first
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp& e) {
        return help_of(app, e);
    } catch (const CLI::CallForVersion& e) {
        return help_of(app, e);
    } catch (const CLI::ParseError& e) {
        throw parse_fault(e, commands);
    }
    a.what = chosen_command(app, commands);
    return a;
}

}  // namespace orvo::cli
