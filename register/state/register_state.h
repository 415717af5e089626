// The register's changing tables, in memory: shifts, their cheques and
// sales, transactions. Starts with two example shifts, the second open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvo::standin {

struct sold_item {
    std::string name;
    std::uint64_t quantity;
    std::uint64_t price;  // kopecks
};

struct sale_record {
    std::uint64_t transaction;
    std::uint64_t shift;
    std::string time;
    std::uint64_t sum;
    std::uint64_t cash;
    std::vector<sold_item> items;  // none for a sale made through the API
    std::string print;             // as sent, its line breaks included
};

struct shift_record {
    std::uint64_t number;
    std::uint64_t cashier;
    std::string opened;
    std::string closed;  // empty while open
};

class register_state {
public:
    register_state();

    // Only one sale is registered at a time; while a registration lives,
    // another sale is refused.
    class registration {
    public:
        explicit registration(register_state& state) : state_(&state) { state.registering_ = true; }
        registration(registration&& other) noexcept : state_(other.state_) {
            other.state_ = nullptr;
        }
        registration& operator=(registration&& other) noexcept {
            std::swap(state_, other.state_);
            return *this;
        }
        ~registration() {
            if (state_) state_->registering_ = false;
        }

    private:
        register_state* state_;
    };

    bool registering() const { return registering_; }
    // The tables as they were at the start. A sale whose answer is still
    // under way keeps the register busy until it is out.
    void reset();
    // Records the sale in the open shift; its transaction number is the next.
    const sale_record& record_sale(std::uint64_t sum, std::uint64_t cash, std::string print);

    std::string shifts_json() const;
    // An unknown shift has no cheques and no sales: "[]".
    std::string cheques_json(std::uint64_t shift) const;
    std::string sales_json(std::uint64_t shift) const;
    std::optional<std::string> transaction_json(std::uint64_t number) const;
    std::uint64_t open_shift() const { return shifts_.back().number; }

private:
    std::vector<shift_record> shifts_;
    std::vector<sale_record> sales_;
    bool registering_ = false;
};

// The sale's answer: the transaction that holds it and the change.
std::string sale_answer_json(const sale_record& sale);

}  // namespace orvo::standin
