/*
 * Collects what concurrent clients report, with one mutex over the sales, the read count and the
 * hung processes. new_sale only names a sale; it is the caller who fills in the outcome and hands
 * it to add, and until then no total includes it. The getters return copies taken under the lock,
 * so a caller can go through them while clients carry on.
 */
#include "sale_ledger.h"

#include <algorithm>

namespace orvo::soak {
namespace {

// In bytes, not characters, and without the three dots that may follow.
constexpr std::size_t kShownLength = 160;

}  // namespace

std::string_view kind_name(client_kind kind) {
    switch (kind) {
    case client_kind::library: return "library";
    case client_kind::command: return "orvo";
    case client_kind::window: return "window";
    }
    return "?";
}

std::string_view outcome_name(outcome seen) {
    switch (seen) {
    case outcome::acknowledged: return "acknowledged";
    case outcome::flagged: return "flagged";
    case outcome::failed: return "failed";
    }
    return "?";
}

sale_entry sale_ledger::new_sale(client_kind kind, int client) {
    std::lock_guard lock(mutex_);
    const char letter = kind == client_kind::library   ? 'l'
                        : kind == client_kind::command ? 'c'
                                                       : 'w';
    sale_entry sale;
    // One counter serves all clients, so the last number alone makes the text unique: soak-l1-1
    // may be followed by soak-c2-2.
    sale.print =
        "soak-" + std::string(1, letter) + std::to_string(client) + "-" + std::to_string(++named_);
    sale.client = kind;
    return sale;
}

void sale_ledger::add(sale_entry sale) {
    std::lock_guard lock(mutex_);
    sales_.push_back(std::move(sale));
}

void sale_ledger::count_read() {
    std::lock_guard lock(mutex_);
    ++reads_;
}

void sale_ledger::count_hung(std::string what) {
    std::lock_guard lock(mutex_);
    hung_.push_back(std::move(what));
}

std::vector<sale_entry> sale_ledger::sales() const {
    std::lock_guard lock(mutex_);
    return {sales_.begin(), sales_.end()};
}

std::uint64_t sale_ledger::sale_count() const {
    std::lock_guard lock(mutex_);
    return sales_.size();
}

std::uint64_t sale_ledger::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

std::vector<std::string> sale_ledger::hung() const {
    std::lock_guard lock(mutex_);
    return hung_;
}

std::string shortened(std::string_view text) {
    // If byte 160 continues a character that began at 159, the cut moves back to 159 and drops
    // that character whole.
    std::size_t cut = std::min(text.size(), kShownLength);
    // Never inside a character: the line is UTF-8 still.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string out;
    for (const char c : text.substr(0, cut)) out += (c == '\r' || c == '\n') ? ' ' : c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Trimmed line ends alone add no dots.
    if (cut < text.size()) out += "...";
    return out;
}

}  // namespace orvo::soak
