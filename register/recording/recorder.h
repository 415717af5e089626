// --record-from: a request on the served paths goes on to the real register
// through the project's client, off the io thread; its answer comes back to
// the caller, and a 2xx answer is kept in DIR as its path's answer file.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "recording/blocking_pool.h"
#include "state/answer.h"
#include "state/recorded_answers.h"

namespace orvo::standin {

// Forwards under way at once; more wait in line.
inline constexpr std::size_t kMaxForwards = 4;
// From a request's arrival to the register's whole answer.
inline constexpr std::chrono::seconds kForwardTimeLimit{30};

struct forward_outcome {
    answer reply;      // the register's, or the stand-in's 502 or 504
    std::string note;  // how it went, for the exchange line and the journal
};

class recorder {
public:
    // url as register_url gives it.
    recorder(boost::asio::any_io_executor io, std::string url, recorded_answers into,
             std::size_t workers = kMaxForwards,
             std::chrono::steady_clock::duration limit = kForwardTimeLimit);

    // From the io thread: path (one of the ten, "dump/table/items") with the
    // caller's fields as console_fields made them, the key among them as the
    // caller gave it. done runs on the io thread, once, unless the stand-in
    // stops first.
    void forward(std::string path, std::vector<std::u16string> fields,
                 std::function<void(forward_outcome)> done);

private:
    forward_outcome outcome(const std::string& path, const std::vector<std::u16string>& fields,
                            std::stop_token stop) const;

    std::string url_;
    std::chrono::steady_clock::duration limit_;
    recorded_answers into_;
    blocking_pool pool_;  // last: its threads end before the rest goes
};

}  // namespace orvo::standin
