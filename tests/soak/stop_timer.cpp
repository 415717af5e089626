/*
 * Waits on a thread of its own with a predicate that stays false, so that only the time running
 * out or the timer's destruction ends the wait, and requests the stop in the first case alone.
 */
#include "stop_timer.h"

namespace orvo::soak {

stop_timer::stop_timer(std::stop_source source, std::chrono::milliseconds after)
    : thread_([this, source, after](std::stop_token cancel) mutable {
          std::unique_lock lock(mutex_);
          wake_.wait_for(lock, cancel, after, [] { return false; });
          if (!cancel.stop_requested()) source.request_stop();
      }) {}

}  // namespace orvo::soak
