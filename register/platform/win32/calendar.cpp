// Windows: the C runtime's _s forms, their arguments the other way round.
#include "platform/calendar.h"

namespace orvo::standin {

std::tm local_calendar(std::time_t t) {
    std::tm local{};
    ::localtime_s(&local, &t);
    return local;
}

std::tm utc_calendar(std::time_t t) {
    std::tm utc{};
    ::gmtime_s(&utc, &t);
    return utc;
}

}  // namespace orvo::standin
