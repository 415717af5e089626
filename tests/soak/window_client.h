// The real window (TForm1 of orvo_window), driven on the soak's main thread
// as a user drives it: its fields filled, Sale or a read button clicked, Esc
// pressed at a random moment, what it shows read, its boxes closed.
#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>

#include "fault_switcher.h"
#include "form/Unit1.h"
#include "register_target.h"
#include "sale_ledger.h"
#include "seeded_random.h"

namespace orvo::soak {

class window_boxes;

class window_client {
public:
    // Aims the window at the stand-in before anything is pressed.
    window_client(const register_target& target, sale_ledger& ledger, const fault_switcher& faults,
                  std::uint64_t seed);

    // Until end, or sooner when stop is requested; runs the event loop
    // meanwhile. Throws when a request outlives its stop.
    void run_until(std::chrono::steady_clock::time_point end, const std::stop_token& stop);

private:
    void sale();
    void read();
    // Clicks and waits until the request and its boxes are over.
    void press(const char* button_name, const window_boxes& boxes);

    const register_target target_;
    sale_ledger& ledger_;
    const fault_switcher& faults_;
    seeded_random random_;
    TForm1 form_;
};

}  // namespace orvo::soak
