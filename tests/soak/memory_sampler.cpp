#include "memory_sampler.h"

#include <algorithm>
#include <fstream>

#include "pause.h"

namespace orvo::soak {
namespace {

using namespace std::chrono_literals;

constexpr auto kSampleInterval = 200ms;
constexpr std::chrono::seconds kWindow = 60s;

// VmRSS of /proc/PID/status, in KiB; 0 once the process is gone.
long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

long peak_of(const std::vector<long>& by_second, std::size_t from, std::size_t to) {
    long peak = 0;
    for (std::size_t s = from; s < std::min(to, by_second.size()); ++s)
        peak = std::max(peak, by_second[s]);
    return peak;
}

}  // namespace

memory_sampler::memory_sampler() : start_(std::chrono::steady_clock::now()) {}

void memory_sampler::watch(std::string program, pid_t pid) {
    watched_.emplace_back(std::move(program), pid);
}

void memory_sampler::run(std::stop_token end) {
    // Once more as the run ends: its last moment counts too.
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        for (const auto& [program, pid] : watched_) sample(program, resident_kib(pid), now);
        if (end.stop_requested()) return;
        pause_for(end, kSampleInterval);
    }
}

void memory_sampler::note(const std::string& program, long kib) {
    note(program, kib, std::chrono::steady_clock::now());
}

void memory_sampler::note(const std::string& program, long kib,
                          std::chrono::steady_clock::time_point when) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(noted_.begin(), noted_.end(), program) == noted_.end())
            noted_.push_back(program);
    }
    sample(program, kib, when);
}

void memory_sampler::sample(const std::string& program, long kib,
                            std::chrono::steady_clock::time_point when) {
    const auto second = static_cast<std::size_t>(
        std::chrono::duration_cast<std::chrono::seconds>(when - start_).count());
    std::lock_guard lock(mutex_);
    std::vector<long>& peaks = peaks_[program];
    if (peaks.size() <= second) peaks.resize(second + 1, 0);
    peaks[second] = std::max(peaks[second], kib);
}

std::vector<memory_figure> memory_sampler::figures(std::chrono::seconds length) const {
    const auto total = static_cast<std::size_t>(std::max<long>(length.count(), 2));
    const std::size_t window = std::min(static_cast<std::size_t>(kWindow.count()), total / 2);
    std::lock_guard lock(mutex_);
    std::vector<memory_figure> out;
    for (const auto& [program, by_second] : peaks_)
        // What ends after the run's time (an orvo run winding down) counts in its last minute.
        out.push_back({program, peak_of(by_second, 0, window),
                       peak_of(by_second, total - window, std::max(total, by_second.size())),
                       std::find(noted_.begin(), noted_.end(), program) == noted_.end()});
    return out;
}

// The last minute's peak may pass the first's by half of it and 8 MiB:
// allocators and thread stacks settle in that. A long-lived process also
// keeps every sale by design (the stand-in its transactions, the soak its
// ledger), some 150 to 300 bytes each, and the stand-in's vector of them
// briefly doubles as it grows: 1 KiB a sale of the run is allowed for that.
// Each orvo run starts afresh and keeps nothing.
bool keeps_growing(const memory_figure& figure, std::uint64_t sales) {
    constexpr long kSettleKib = 8 * 1024;
    const long kept_kib = figure.long_lived ? static_cast<long>(sales) : 0;
    return figure.last_kib > figure.first_kib + figure.first_kib / 2 + kSettleKib + kept_kib;
}

}  // namespace orvo::soak
