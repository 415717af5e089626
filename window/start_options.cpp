/*
 * Turns the command line into start_options, or throws start_option_error with a text fit for the
 * user. The option objects are shared by the parser and the help text, so names are matched and
 * descriptions printed from the same source. Nothing is printed and the program is not ended here;
 * that is left to the caller.
 */
#include "start_options.h"

#include <QCommandLineParser>

namespace {

const QCommandLineOption help_option({"h", "help"}, "Show this help and exit.");
const QCommandLineOption version_option({"v", "version"}, "Show the version and exit.");
const QCommandLineOption host_option("host", "The register's address, in place of 192.168.0.1.",
                                     "HOST");
const QCommandLineOption port_option("port", "The register's port, in place of 8080.", "PORT");
const QCommandLineOption key_option("key", "The register's web-API key, in place of none.", "KEY");

// Tells an option left out from one given an empty value: without --host the result is nullopt,
// with --host= it is an empty string, which replaces the designed text.
std::optional<QString> value_if_set(const QCommandLineParser& parser,
                                    const QCommandLineOption& option) {
    if (!parser.isSet(option)) return std::nullopt;
    return parser.value(option);
}

}  // namespace

start_options read_start_options(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOptions({help_option, version_option, host_option, port_option, key_option});
    // parse() only reports an error, where process() would print it and exit. It also needs no
    // application object, so this can run before the toolkit starts.
    if (!parser.parse(arguments)) throw start_option_error(parser.errorText().toStdString());
    // The program takes options only. The first stray word is named: "--port 80 abc" fails on
    // 'abc'.
    if (!parser.positionalArguments().isEmpty())
        throw start_option_error("Unexpected argument '" +
                                 parser.positionalArguments().constFirst().toStdString() + "'.");

    start_options options;
    // Help wins when both are given. Errors were thrown above, so -h beside an unknown option is
    // still an error.
    if (parser.isSet(help_option))
        options.what = start_options::action::show_help;
    else if (parser.isSet(version_option))
        options.what = start_options::action::show_version;
    // Given twice, the last one counts, as a shell user expects.
    options.fields.host = value_if_set(parser, host_option);
    options.fields.port = value_if_set(parser, port_option);
    options.fields.key = value_if_set(parser, key_option);
    return options;
}

QString start_options_help() {
    // All five descriptions go in by one arg() call, so a percent sign in one of them would not be
    // taken for a place marker.
    return QStringLiteral(
               "Usage: orvo-console [--host HOST] [--port PORT] [--key KEY]\n"
               "Test console for the web API of an Orvo fiscal cash register.\n"
               "\n"
               "Options:\n"
               "  --host HOST    %1\n"
               "  --port PORT    %2\n"
               "  --key KEY      %3\n"
               "  -h, --help     %4\n"
               "  -v, --version  %5\n")
        .arg(host_option.description(), port_option.description(), key_option.description(),
             help_option.description(), version_option.description());
}
