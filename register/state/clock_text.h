// Times as text, local and UTC, from the system's calendar
// (platform/calendar.h).
#pragma once

#include <chrono>
#include <string>

namespace orvo::standin {

// when in local time, as strftime's format writes it.
std::string local_time(std::chrono::system_clock::time_point when, const char* format);

// when in UTC with milliseconds: "2026-12-15T09:20:31.042Z".
std::string utc_time(std::chrono::system_clock::time_point when);

// when in local time with milliseconds: "09:20:31.042".
std::string local_clock_time(std::chrono::system_clock::time_point when);

// A duration in seconds with milliseconds: "0.042".
std::string seconds_text(std::chrono::steady_clock::duration d);

}  // namespace orvo::standin
