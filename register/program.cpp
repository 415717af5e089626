#include "program.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <orvo/common/usage_error.h>
#include <boost/asio/io_context.hpp>

#include "command_line.h"
#include "dispatch/dispatch.h"
#include "platform/process_setup.h"
#include "platform/standard_streams.h"
#include "recording/recorder.h"
#include "records/exchange_log.h"
#include "records/exchange_records.h"
#include "records/journal.h"
#include "records/line_output.h"
#include "server.h"
#include "session/session.h"
#include "state/api_service.h"

namespace {

using namespace orvo::standin;
using orvo::common::usage_error;
namespace net = boost::asio;

constexpr int kUsage = 64;
constexpr int kCannotListen = 2;

// An IPv6 address also in brackets, as orvo --host and URLs write it.
void report(std::string_view message) {
    write_error("orvo-register: " + std::string(message) + "\n");
}

net::ip::tcp::endpoint listen_endpoint(const settings& s) {
    const std::string_view text = s.listen;
    const bool bracketed = text.size() > 2 && text.front() == '[' && text.back() == ']';
    boost::system::error_code ec;
    const auto address =
        net::ip::make_address(bracketed ? text.substr(1, text.size() - 2) : text, ec);
    if (ec || (bracketed && !address.is_v6()))
        throw usage_error("--listen: '" + s.listen + "' is no IP address");
    return {address, s.port};
}

int serve(const settings& s) {
    std::optional<recorded_answers> data;
    std::optional<journal> journal_file;
    net::ip::tcp::endpoint at;
    try {
        at = listen_endpoint(s);
        if (s.data_dir) data.emplace(*s.data_dir);
        if (s.journal) journal_file.emplace(*s.journal);
    } catch (const usage_error& e) {
        report(e.what());
        return kUsage;
    }
    const std::size_t max_open = connections_within(raise_descriptor_limit());

    line_output output(write_output);
    exchange_log log(output, s.quiet);
    // While recording, the register answers and DIR takes its answers.
    std::optional<recorded_answers> recording_into;
    if (s.record_from) {
        recording_into.emplace(std::move(*data));
        data.reset();
    }
    api_service service(s.key, std::move(data));
    for (const std::string& warning : shadowed_rules(s.faults)) report("warning: " + warning);
    rule_list faults(s.faults);
    exchange_records records(log, journal_file ? &*journal_file : nullptr);
    dispatch exchanges({service, faults, records});
    session_set sessions;
    session_context context{exchanges, sessions, s.idle_timeout, max_open};
    net::io_context io(1);
    // After io: the forwards' threads and timers end before it goes.
    std::optional<recorder> recording;
    if (s.record_from)
        exchanges.record_through(
            recording.emplace(io.get_executor(), *s.record_from, std::move(*recording_into)));
    std::optional<server> listener;
    try {
        listener.emplace(io, at, context);
    } catch (const listen_error& e) {
        report(e.what());
        return kCannotListen;
    }
    log.listening(listener->url());
    listener->start();
    // A failure inside one exchange (out of memory, say) ends that exchange,
    // not the stand-in.
    for (;;) {
        try {
            io.run();
            break;
        } catch (const std::exception& e) {
            report(e.what());
        }
    }
    sessions.stop_watching();
    log.stopped();
    // A writer blocked on a pipe nobody reads would hold the exit's own flush
    // of standard output for ever.
    const auto until =
        listener->stop_deadline().value_or(std::chrono::steady_clock::now() + kLastLinesTime);
    if (!output.finish(until)) std::_Exit(0);
    return 0;
}

}  // namespace

namespace orvo::standin {

int program(int argc, const char* const* argv) {
    ignore_broken_pipes();
    std::optional<settings> s;
    try {
        s = parse_command_line(argc, argv);
    } catch (const usage_error& e) {
        report(std::string(e.what()) + "\nTry 'orvo-register --help' for more.");
        return kUsage;
    }
    return s ? serve(*s) : 0;
}

}  // namespace orvo::standin
