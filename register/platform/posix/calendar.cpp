#include "platform/calendar.h"

namespace orvo::standin {

std::tm local_calendar(std::time_t t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    return local;
}

std::tm utc_calendar(std::time_t t) {
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    return utc;
}

}  // namespace orvo::standin
