// Every sale the soak's clients made, each as its client saw it end, and
// how many reads they made beside.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::soak {

enum class client_kind { library, command, window };

// What the client's user was told.
enum class outcome {
    acknowledged,  // a 2xx answer shown or returned
    flagged,       // warned that the register may have registered it
    failed,        // anything else: a refusal, an error, a stop before sending
};

// The words every warning of an uncertain sale keeps, in orvo and the window.
inline constexpr std::string_view kWarningWords = "may have registered it";

std::string_view kind_name(client_kind kind);
std::string_view outcome_name(outcome seen);

struct sale_entry {
    std::string print;  // unique to this sale
    client_kind client = client_kind::library;
    outcome seen = outcome::failed;
    std::string shown;  // what the user saw, shortened
    // The fault rule sets that may have been in force from the sale's
    // start to its end, by the switcher's numbers.
    std::uint64_t rules_from = 0;
    std::uint64_t rules_to = 0;
};

class sale_ledger {
public:
    // A sale of client's, its print text one that no other sale of the run
    // carries, short enough to go unwrapped at the register's 32 characters.
    sale_entry new_sale(client_kind kind, int client);
    void add(sale_entry sale);
    void count_read();
    // A child process that had to be killed: its limits did not end it.
    void count_hung(std::string what);

    std::vector<sale_entry> sales() const;
    std::uint64_t sale_count() const;
    std::uint64_t reads() const;
    std::vector<std::string> hung() const;

private:
    mutable std::mutex mutex_;
    std::uint64_t named_ = 0;
    std::deque<sale_entry> sales_;  // grows without copying itself whole
    std::uint64_t reads_ = 0;
    std::vector<std::string> hung_;
};

// Keeps the beginning of what a user saw, on one line.
std::string shortened(std::string_view text);

}  // namespace orvo::soak
