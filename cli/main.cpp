// orvo: the client's operations from a terminal and from scripts.
#include <exception>
#include <iostream>
#include <optional>

#include <orvo/errors.h>

#include "command_line.h"
#include "exit_status.h"
#include "interrupt_watch.h"
#include "invocation.h"
#include "output.h"
#include "run_command.h"
#include "usage_error.h"

namespace {

using namespace orvo::cli;

// Reading the command line and its files (standard input too) happens before
// Ctrl-C is taken over: until then it ends the program as usual.
std::optional<invocation> read_invocation(int argc, const char* const* argv) {
    std::optional<arguments> given = parse_command_line(argc, argv);
    if (!given) return std::nullopt;
    return make_invocation(*given);
}

int run(const invocation& call) {
    std::optional<interrupt_watch> ctrl_c;
    try {
        ctrl_c.emplace();
        const outcome answer =
            run_command(call, ctrl_c->token(), call.verbose ? &std::cerr : nullptr);
        write_response(answer.text);
        const bool success = !answer.status || (*answer.status >= 200 && *answer.status <= 299);
        return success ? exit_status::answered : exit_status::refused;
    } catch (const orvo::cancelled& e) {
        if (ctrl_c->interrupted()) return exit_status::interrupted;
        report_failure(e.message());
    } catch (const orvo::error& e) {
        report_failure(e.message());
    } catch (const std::exception& e) {
        report_failure(e.what());
    }
    return exit_status::failed;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::optional<invocation> call;
    try {
        call = read_invocation(argc, argv);
    } catch (const usage_error& e) {
        report_usage_error(e.what());
        return exit_status::usage;
    } catch (const std::exception& e) {
        report_failure(e.what());
        return exit_status::failed;
    }
    return call ? run(*call) : exit_status::answered;
}
