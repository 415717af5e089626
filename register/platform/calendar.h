// The system's calendar, which POSIX and Windows each ask in a way of their
// own (localtime_r, localtime_s).
#pragma once

#include <ctime>

namespace orvo::standin {

std::tm local_calendar(std::time_t t);
std::tm utc_calendar(std::time_t t);

}  // namespace orvo::standin
