// What the command line asks of the stand-in, checked and ready to use.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "faults/fault_rules.h"

namespace orvo::standin {

struct settings {
    std::string listen = "127.0.0.1";
    std::uint16_t port = 8080;
    std::string key;  // empty, as the console's key field starts
    std::optional<std::string> data_dir;
    std::optional<std::string> record_from;  // the register's "http://HOST:PORT/"
    std::optional<std::string> journal;
    std::vector<fault_rule> faults;
    bool quiet = false;
    std::chrono::milliseconds idle_timeout{60'000};
};

}  // namespace orvo::standin
