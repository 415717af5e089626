// The peak resident size of each program the soak runs, second by second:
// the long-lived ones sampled from /proc/PID/status (VmRSS), each orvo run
// noted from wait4's ru_maxrss as it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace orvo::soak {

struct memory_figure {
    std::string program;
    long first_kib = 0;      // the peak within the run's first minute
    long last_kib = 0;       // and within its last
    bool long_lived = true;  // one process through the run, not a peak of many runs
};

class memory_sampler {
public:
    // The run's time counts from here.
    memory_sampler();

    // Sampled by run() until it ends; set up before it starts.
    void watch(std::string program, pid_t pid);
    // Samples every 200 ms until end, and once as it ends.
    void run(std::stop_token end);
    // A peak measured elsewhere, now or at when.
    void note(const std::string& program, long kib);
    void note(const std::string& program, long kib, std::chrono::steady_clock::time_point when);
    std::chrono::steady_clock::time_point start() const { return start_; }

    // The first and last minute of a run of length; of a run shorter than
    // two minutes, its first and last halves.
    std::vector<memory_figure> figures(std::chrono::seconds length) const;

private:
    void sample(const std::string& program, long kib, std::chrono::steady_clock::time_point when);

    const std::chrono::steady_clock::time_point start_;
    std::vector<std::pair<std::string, pid_t>> watched_;
    std::vector<std::string> noted_;  // the programs whose peaks came from elsewhere
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<long>> peaks_;  // by program, a peak per second
};

// Memory that keeps growing, in a run of `sales` sales: see the threshold
// beside its definition.
bool keeps_growing(const memory_figure& figure, std::uint64_t sales);

}  // namespace orvo::soak
