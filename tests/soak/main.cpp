// soak: the stand-in register under clients of the library, of orvo and of
// the window at once, its faults switching at random, and every sale
// reconciled at the end with what the register recorded.
#include <unistd.h>

#include <QApplication>

#include <csignal>
#include <iostream>
#include <random>
#include <thread>

#include "child_process.h"
#include "command_client.h"
#include "fault_switcher.h"
#include "library_client.h"
#include "memory_sampler.h"
#include "pause.h"
#include "read_back.h"
#include "reconciler.h"
#include "soak_options.h"
#include "soak_report.h"
#include "thread_group.h"
#include "window_client.h"

namespace {

using namespace orvo::soak;
using namespace std::chrono_literals;

constexpr int kFound = 1;   // a sale lost, doubled or not flagged, a hang, or growing memory
constexpr int kBroken = 2;  // the soak itself could not run
constexpr int kUsageStatus = 64;

// A stopped client's request may reach the stand-in a moment after the
// client gave up; the sale is recorded then.
constexpr auto kSettle = 1s;

// The offscreen platform says so on every box and panel shown; the rest of
// what Qt says is kept.
void drop_size_hint_notes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("does not support propagateSizeHints")) return;
    std::cerr << qPrintable(qFormatLogMessage(type, context, text)) << std::endl;
}

std::string fresh_key() {
    std::random_device device;
    return "soak-" + std::to_string(device()) + std::to_string(device());
}

// "Listening on http://127.0.0.1:PORT/"
std::string port_of(const std::string& first_line) {
    const auto colon = first_line.rfind(':');
    const auto slash = first_line.find('/', colon);
    if (colon == std::string::npos || slash == std::string::npos)
        throw std::runtime_error("orvo-register's first line names no port: " + first_line);
    return first_line.substr(colon + 1, slash - colon - 1);
}

int soak(const soak_options& options, std::uint64_t seed) {
    register_target target;
    target.key = fresh_key();
    orvo::test::child_process standin(ORVO_REGISTER_PROGRAM, {"--port", "0", "--quiet"},
                                      {"ORVO_KEY=" + target.key});
    target.port = port_of(standin.first_line());

    sale_ledger ledger;
    fault_switcher faults(target, fault_menu(options.faults), seed);
    memory_sampler memory;
    memory.watch("orvo-register", standin.pid());
    memory.watch("soak", ::getpid());
    const auto end = std::chrono::steady_clock::now() + options.length;
    {
        thread_group group;
        group.start([&](std::stop_token stop) { memory.run(stop); });
        group.start([&](std::stop_token stop) { faults.run(stop); });
        for (int n = 1; n <= options.library_clients; ++n)
            group.start([&, n](std::stop_token stop) {
                run_library_client(n, target, ledger, faults, seed, stop);
            });
        for (int n = 1; n <= options.command_clients; ++n)
            group.start([&, n](std::stop_token stop) {
                run_command_client(n, ORVO_PROGRAM, target, ledger, faults, memory, seed, stop);
            });
        if (options.window_clients > 0)
            window_client(target, ledger, faults, seed).run_until(end, group.token());
        else
            pause_for(group.token(), std::chrono::duration_cast<std::chrono::milliseconds>(
                                         end - std::chrono::steady_clock::now()));
        group.stop();
        group.join();
    }

    faults.clear();
    std::this_thread::sleep_for(kSettle);
    const reconciliation r = reconcile(ledger.sales(), read_recorded_prints(target));
    const run_facts facts{seed,           options.length, options.faults,
                          ledger.reads(), ledger.hung(),  memory.figures(options.length)};
    print_details(std::cout, r, facts, faults);
    std::cout << by_client_line(r) << "\n" << summary_line(r, facts) << std::endl;

    standin.send_signal(SIGTERM);
    const orvo::test::child_end standin_end = standin.finish();
    if (standin_end.status != 0)
        throw std::runtime_error("orvo-register ended with status " +
                                 std::to_string(standin_end.status) + ": " + standin_end.err);
    return passed(r, facts) ? 0 : kFound;
}

}  // namespace

int main(int argc, char* argv[]) {
    soak_options options;
    try {
        options = read_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const usage_error& e) {
        std::cerr << "soak: " << e.what() << "\n" << kUsage;
        return kUsageStatus;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device()();
    std::cout << "soak: seed " << seed << " (--seed " << seed << " repeats the run's choices)"
              << std::endl;

    // Never a window on a desktop, whatever the session offers.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(drop_size_hint_notes);
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    try {
        return soak(options, seed);
    } catch (const std::exception& e) {
        std::cerr << "soak: " << e.what() << std::endl;
        return kBroken;
    }
}
