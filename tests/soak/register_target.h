// Where the soak's clients reach the stand-in: loopback only.
#pragma once

#include <string>

namespace orvo::soak {

struct register_target {
    std::string host = "127.0.0.1";
    std::string port;
    std::string key;  // given to programs through ORVO_KEY, never on a command line

    // The texts as the library takes them; all of them are ASCII.
    static std::u16string wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }
};

}  // namespace orvo::soak
