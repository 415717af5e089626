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

// Ctrl-C is silent, a limit names itself; a sale whose request went out may
// have been registered all the same.
int report_stop(const invocation& call, const orvo::cancelled& stop, bool interrupted,
                const time_limit* passed, const streams& io) {
    if (!interrupted)
        report(io.err,
               shown_address(call) + ": " + (passed ? limit_message(*passed) : stop.message()));
    if (call.what == orvo::operation::sale && stop.request_went_out())
        report(io.err, orvo::kSaleCancelledWarning);
    return interrupted ? exit_status::interrupted : exit_status::failed;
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
        // A message quoting a long body keeps its closing words in view.
        report(io.err, shown_address(call) + ": " +
                           (call.verbose ? e.message() : beginning_and_end(e.message())));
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
        report_usage_error(io.err, e.what());
        return exit_status::usage;
    } catch (const std::exception& e) {
        report(io.err, e.what());
        return exit_status::failed;
    }
    return run(*call, io);
}
