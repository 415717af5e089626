#include "command_client.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "child_process.h"
#include "client_draws.h"
#include "pause.h"

namespace orvo::soak {
namespace {

using namespace std::chrono_literals;

// Past every limit the soak gives orvo: a run still going then is killed
// and counted as hung.
constexpr auto kRunLimit = 20s;

const std::vector<std::vector<std::string>> kReads = {
    {"check-state"}, {"items"}, {"shifts"}, {"sales", "1"}, {"cheques", "1"}, {"transaction", "2"}};

// How a run is ended early: a --max-time, a Ctrl-C, or both, whichever
// comes first. Every run gets one or the other, so that a silent stand-in
// is left within seconds.
struct ending {
    std::optional<std::string> max_time;  // seconds, as typed
    std::optional<std::chrono::milliseconds> interrupt_after;
};

std::string seconds(std::chrono::milliseconds time) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(time.count()) / 1000);
    return text;
}

ending draw_ending(seeded_random& random) {
    ending e;
    const int roll = random.between(1, 10);
    if (roll <= 5 || roll == 10) e.max_time = seconds(std::max(draw_stop(random), 1ms));
    // Early ones often come before orvo takes Ctrl-C over: it ends as any program does.
    if (roll > 5)
        e.interrupt_after = random.chance(0.3) ? random.millis(0, 50) : random.millis(50, 2000);
    return e;
}

// What orvo's user learns: the warning on standard error, else the exit
// status; 0 is an answer with a 2xx status.
outcome seen_outcome(const orvo::test::child_end& end) {
    if (end.err.find(kWarningWords) != std::string::npos) return outcome::flagged;
    return end.status == 0 ? outcome::acknowledged : outcome::failed;
}

std::string command_line(const std::vector<std::string>& args) {
    std::string line = "orvo";
    for (const std::string& arg : args) line += " " + arg;
    return line;
}

std::string shown(const orvo::test::child_end& end) {
    return "exit " + std::to_string(end.status) + (end.killed ? " (killed)" : "") + ": " +
           (end.err.empty() ? end.out : end.err);
}

// One client's runs of orvo, one at a time.
class command_runs {
public:
    command_runs(int number, const std::string& program, const register_target& target,
                 sale_ledger& ledger, const fault_switcher& faults, memory_sampler& memory,
                 std::uint64_t seed)
        : number_(number),
          program_(program),
          target_(target),
          ledger_(ledger),
          faults_(faults),
          memory_(memory),
          random_(seed, 200 + static_cast<std::uint64_t>(number)) {}

    void sale() {
        const sale_draw draw = draw_sale(random_);
        sale_entry sale = ledger_.new_sale(client_kind::command, number_);
        sale.rules_from = faults_.oldest_in_force();
        const orvo::test::child_end result =
            run({"sale", "--sale", draw.sum, "--cash", draw.cash, "--print", sale.print},
                draw.wrong_key ? "wrong" : target_.key);
        sale.rules_to = faults_.newest_in_force();
        sale.seen = seen_outcome(result);
        sale.shown = shortened(shown(result));
        ledger_.add(std::move(sale));
    }

    void read() {
        run(random_.pick(kReads), target_.key);
        ledger_.count_read();
    }

    seeded_random& random() { return random_; }

private:
    orvo::test::child_end run(const std::vector<std::string>& command, const std::string& key) {
        const ending stop = draw_ending(random_);
        std::vector<std::string> args{"--host", target_.host, "--port", target_.port};
        if (stop.max_time) args.insert(args.end(), {"--max-time", *stop.max_time});
        args.insert(args.end(), command.begin(), command.end());
        // Through the launcher: the run's peak is then its own, not the soak's.
        orvo::test::child_process orvo(program_, args, {"ORVO_KEY=" + key}, {true});
        if (stop.interrupt_after && !orvo.wait_for_end(*stop.interrupt_after))
            orvo.send_signal(SIGINT);
        orvo::test::child_end result = orvo.finish(kRunLimit);
        memory_.note("orvo", result.usage.ru_maxrss);
        if (result.killed) ledger_.count_hung(command_line(args));
        return result;
    }

    const int number_;
    const std::string& program_;
    const register_target& target_;
    sale_ledger& ledger_;
    const fault_switcher& faults_;
    memory_sampler& memory_;
    seeded_random random_;
};

}  // namespace

void run_command_client(int number, const std::string& program, const register_target& target,
                        sale_ledger& ledger, const fault_switcher& faults, memory_sampler& memory,
                        std::uint64_t seed, std::stop_token end) {
    command_runs runs(number, program, target, ledger, faults, memory, seed);
    while (!end.stop_requested()) {
        if (runs.random().chance(0.6))
            runs.sale();
        else
            runs.read();
        pause_for(end, draw_pause(runs.random()));
    }
}

}  // namespace orvo::soak
