#include "state/register_state.h"

#include "state/clock_text.h"
#include "state/json_text.h"

namespace orvo::standin {
namespace {

std::string now_text() { return local_time(std::chrono::system_clock::now(), "%Y-%m-%dT%H:%M:%S"); }

std::string number(std::uint64_t n) { return std::to_string(n); }

std::string cheque_json(const sale_record& s) {
    return R"({"number":)" + number(s.transaction) + R"(,"transaction":)" + number(s.transaction) +
           R"(,"time":)" + json_string(s.time) + R"(,"sum":)" + number(s.sum) + R"(,"cash":)" +
           number(s.cash) + R"(,"change":)" + number(s.cash - s.sum) + "}";
}

void append_sale_lines(std::string& out, const sale_record& s) {
    const auto line = [&](std::string_view name, std::uint64_t quantity, std::uint64_t price) {
        if (out.size() > 1) out += ',';
        out += R"({"transaction":)" + number(s.transaction) + R"(,"name":)" + json_string(name) +
               R"(,"quantity":)" + number(quantity) + R"(,"price":)" + number(price) +
               R"(,"sum":)" + number(quantity * price) + "}";
    };
    if (s.items.empty()) line("Продажа", 1, s.sum);
    for (const sold_item& item : s.items) line(item.name, item.quantity, item.price);
}

std::uint64_t total(const std::vector<sold_item>& items) {
    std::uint64_t sum = 0;
    for (const sold_item& item : items) sum += item.quantity * item.price;
    return sum;
}

sale_record example_sale(std::uint64_t transaction, std::uint64_t shift, std::string time,
                         std::uint64_t cash, std::vector<sold_item> items) {
    const std::uint64_t sum = total(items);
    return {transaction, shift, std::move(time), sum, cash, std::move(items), {}};
}

}  // namespace

register_state::register_state()
    : shifts_{{1, 1, "2026-12-14T08:55:12", "2026-12-14T21:03:40"},
              {2, 2, "2026-12-15T08:58:03", ""}},
      sales_{example_sale(1, 1, "2026-12-14T09:12:45", 20000,
                          {{"Чай чёрный", 1, 8000}, {"Пирожок с капустой", 2, 6500}}),
             example_sale(2, 1, "2026-12-14T13:40:02", 15000, {{"Кофе американо", 1, 15000}}),
             example_sale(3, 2, "2026-12-15T09:20:31", 10000, {{"Молоко 3,2% 1 л", 1, 9900}})} {}

void register_state::reset() {
    register_state start;
    shifts_ = std::move(start.shifts_);
    sales_ = std::move(start.sales_);
}

const sale_record& register_state::record_sale(std::uint64_t sum, std::uint64_t cash,
                                               std::string print) {
    const std::uint64_t transaction = sales_.back().transaction + 1;
    sales_.push_back({transaction, open_shift(), now_text(), sum, cash, {}, std::move(print)});
    return sales_.back();
}

std::string register_state::shifts_json() const {
    std::string out = "[";
    for (const shift_record& s : shifts_) {
        if (out.size() > 1) out += ',';
        out += R"({"number":)" + number(s.number) + R"(,"cashier":)" + number(s.cashier) +
               R"(,"opened":)" + json_string(s.opened) + R"(,"closed":)" +
               (s.closed.empty() ? "null" : json_string(s.closed)) + R"(,"open":)" +
               (s.closed.empty() ? "true" : "false") + "}";
    }
    return out + "]";
}

std::string register_state::cheques_json(std::uint64_t shift) const {
    std::string out = "[";
    for (const sale_record& s : sales_) {
        if (s.shift != shift) continue;
        if (out.size() > 1) out += ',';
        out += cheque_json(s);
    }
    return out + "]";
}

std::string register_state::sales_json(std::uint64_t shift) const {
    std::string out = "[";
    for (const sale_record& s : sales_)
        if (s.shift == shift) append_sale_lines(out, s);
    return out + "]";
}

std::optional<std::string> register_state::transaction_json(std::uint64_t transaction) const {
    for (const sale_record& s : sales_) {
        if (s.transaction != transaction) continue;
        return R"({"number":)" + number(s.transaction) + R"(,"type":"sale","shift":)" +
               number(s.shift) + R"(,"time":)" + json_string(s.time) + R"(,"sum":)" +
               number(s.sum) + R"(,"cash":)" + number(s.cash) + R"(,"change":)" +
               number(s.cash - s.sum) + R"(,"print":)" + json_string(s.print) + "}";
    }
    return std::nullopt;
}

std::string sale_answer_json(const sale_record& sale) {
    return R"({"result":0,"transaction":)" + number(sale.transaction) + R"(,"shift":)" +
           number(sale.shift) + R"(,"sum":)" + number(sale.sum) + R"(,"cash":)" +
           number(sale.cash) + R"(,"change":)" + number(sale.cash - sale.sum) + "}";
}

}  // namespace orvo::standin
