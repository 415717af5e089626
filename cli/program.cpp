#include "program.h"

#include <exception>
#include <optional>
#include <system_error>
#include <variant>

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include <orvo/common/usage_error.h>

#include "command_line.h"
#include "deadline_watch.h"
#include "exit_status.h"
#include "interrupt_watch.h"
#include "invocation.h"
#include "long_message.h"
#include "output.h"
#include "run_command.h"

namespace {

using namespace orvo::cli;

// The standard streams as the program writes to them.
struct streams {
    standard_stream out{standard_stream::output};
    standard_stream err{standard_stream::error};
};

bool is_success(const outcome& answer) {
    return !answer.status || orvo::is_success(*answer.status);
}

// A script that reads only the exit status still finds the reason on
// standard error, even where the explanation is empty.
void report_refusal(const streams& io, const outcome& answer) {
    if (answer.status == 400)
        report(io.err, "refused with code " + answer.body);
    else
        report(io.err, "refused: " + answer.status_line);
}

std::string limit_message(const time_limit& limit) {
    if (limit.option == "--connect-timeout")
        return "not connected within " + limit.shown + " s (--connect-timeout)";
    return "no whole answer within " + limit.shown + " s (--max-time)";
}

// A sale whose request went out may have been registered, whatever ended it.
void warn_if_uncertain(const invocation& call, const orvo::error& failure, const streams& io) {
    if (call.what == orvo::operation::sale && failure.request_went_out())
        report(io.err, orvo::kUncertainSaleWarning);
}

// Ctrl-C is silent, a limit names itself.
int report_stop(const invocation& call, const orvo::cancelled& stop, bool interrupted,
                const time_limit* passed, const streams& io) {
    if (!interrupted)
        report(io.err,
               shown_address(call) + ": " + (passed ? limit_message(*passed) : stop.message()));
    warn_if_uncertain(call, stop, io);
    return interrupted ? exit_status::interrupted : exit_status::failed;
}

// One line, as every complaint: a socket error's number and text, which its
// message puts on two lines, are joined.
std::string failure_text(const orvo::error& failure, bool verbose) {
    if (dynamic_cast<const orvo::socket_error*>(&failure)) {
        std::string text = failure.message();
        if (const auto at = text.find("\r\n"); at != std::string::npos) text.replace(at, 2, ": ");
        return text;
    }
    // A message quoting a long body keeps its closing words in view.
    return verbose ? failure.message() : beginning_and_end(failure.message());
}

int run(const invocation& call, const streams& io) {
    std::optional<interrupt_watch> ctrl_c;
    std::optional<deadline_watch> deadlines;
    try {
        ctrl_c.emplace();
        deadlines.emplace(ctrl_c->token(), call.limits);
        response_writer response(io.out);
        const outcome answer =
            run_command(call, *deadlines, response, call.verbose ? &io.err : nullptr);
        response.finish();
        if (is_success(answer)) return exit_status::answered;
        report_refusal(io, answer);
        return exit_status::refused;
    } catch (const orvo::cancelled& e) {
        return report_stop(call, e, ctrl_c->interrupted(), deadlines->expired(), io);
    } catch (const orvo::error& e) {
        report(io.err, shown_address(call) + ": " + failure_text(e, call.verbose));
        warn_if_uncertain(call, e, io);
    } catch (const std::exception& e) {
        report(io.err, e.what());
    }
    return exit_status::failed;
}

// Help and version go to standard output; a full disk must not pass for success.
int show(const help_text& help, const streams& io) {
    try {
        io.out.write(help.text);
        return exit_status::answered;
    } catch (const std::system_error& e) {
        report(io.err, e.what());
        return exit_status::failed;
    }
}

}  // namespace

int orvo::cli::program(int argc, const char* const* argv) {
    const streams io;
    std::variant<arguments, help_text> parsed;
    std::optional<invocation> call;
    try {
        parsed = parse_command_line(argc, argv);
        if (const auto* help = std::get_if<help_text>(&parsed)) return show(*help, io);
        // Reading the command line and its files (standard input too) happens
        // before Ctrl-C is taken over: until then it ends the program as usual.
        call = make_invocation(std::get<arguments>(parsed));
    } catch (const orvo::common::usage_error& e) {
        report_usage_error(io.err, e.what(), e.command());
        return exit_status::usage;
    } catch (const std::exception& e) {
        report(io.err, e.what());
        return exit_status::failed;
    }
    return run(*call, io);
}
