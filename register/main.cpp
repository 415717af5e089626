// orvo-register: a stand-in for an Orvo fiscal cash register on this machine.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include <boost/asio/io_context.hpp>

#include "command_line.h"
#include "dispatch/dispatch.h"
#include "recording/recorder.h"
#include "records/exchange_log.h"
#include "records/exchange_records.h"
#include "records/journal.h"
#include "server.h"
#include "session/session.h"
#include "state/api_service.h"
#include "usage_error.h"

namespace {

using namespace orvo::standin;
namespace net = boost::asio;

constexpr int kUsage = 64;
constexpr int kCannotListen = 2;

// Many idle clients each hold a descriptor: take all the system allows.
void raise_file_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

net::ip::tcp::endpoint listen_endpoint(const settings& s) {
    boost::system::error_code ec;
    const auto address = net::ip::make_address(s.listen, ec);
    if (ec) throw usage_error("--listen: '" + s.listen + "' is no IP address");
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
        std::fprintf(stderr, "orvo-register: %s\n", e.what());
        return kUsage;
    }
    raise_file_limit();

    exchange_log log(stdout, s.quiet);
    // While recording, the register answers and DIR takes its answers.
    std::optional<recorded_answers> recording_into;
    if (s.record_from) {
        recording_into.emplace(std::move(*data));
        data.reset();
    }
    api_service service(s.key, std::move(data));
    for (const std::string& warning : shadowed_rules(s.faults))
        std::fprintf(stderr, "orvo-register: warning: %s\n", warning.c_str());
    rule_list faults(s.faults);
    exchange_records records(log, journal_file ? &*journal_file : nullptr);
    dispatch exchanges({service, faults, records});
    session_set sessions;
    session_context context{exchanges, sessions};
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
        std::fprintf(stderr, "orvo-register: %s\n", e.what());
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
            std::fprintf(stderr, "orvo-register: %s\n", e.what());
        }
    }
    sessions.stop_watching();
    log.stopped();
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    std::optional<settings> s;
    try {
        s = parse_command_line(argc, argv);
    } catch (const usage_error& e) {
        std::fprintf(stderr, "orvo-register: %s\nTry 'orvo-register --help' for more.\n", e.what());
        return kUsage;
    }
    return s ? serve(*s) : 0;
}
