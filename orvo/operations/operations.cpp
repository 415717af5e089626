// Everything <orvo/orvo.h> declares: the exchange's entry, the ten
// operations from their table, and their named calls.
#include <orvo/orvo.h>

#include "operations/exchange.h"
#include "operations/print_wrap.h"

namespace orvo {

namespace {

// An operation builds its address as one text and post_request splits it
// again, as any typed address is split: that is what makes a "?", "#" or
// "\" typed into a host, port, shift or transaction act as it would in an
// address (start a query, drop the rest, be a "/").
text address_of(const operation_entry& e, const register_address& at, const operands& in) {
    const bool numbered =
        e.operand == operand_kind::shift || e.operand == operand_kind::transaction;
    return base_url(at.host, at.port) + text(e.path_start) + (numbered ? in.number : text()) +
           text(e.path_end);
}

// The key goes last: after a sale's own fields.
std::vector<text> fields_of(const operation_entry& e, const text& key, const operands& in) {
    std::vector<text> fields;
    if (e.operand == operand_kind::sale) {
        fields.push_back(u"sale=" + in.sale);
        fields.push_back(u"cash=" + in.cash);
        if (!in.print.empty()) fields.push_back(u"print=" + detail::wrap_print(in.print, in.width));
    }
    fields.push_back(u"key=" + key);
    return fields;
}

}  // namespace

text post_request(const text& address, const std::vector<text>& fields, std::stop_token stop,
                  const observer& watch, const text_pieces& pieces) {
    detail::exchange_options options;
    options.stop = std::move(stop);
    options.watch = &watch;
    options.pieces = &pieces;
    return detail::exchange(address, fields, options);
}

text base_url(const text& host, const text& port) { return u"http://" + host + u":" + port + u"/"; }

text perform(operation id, const register_address& at, const text& key, const operands& in,
             std::stop_token stop, const observer& watch, const text_pieces& pieces) {
    const operation_entry& e = entry_of(id);
    return post_request(address_of(e, at, in), fields_of(e, key, in), std::move(stop), watch,
                        pieces);
}

text check_state(const text& host, const text& port, const text& key, std::stop_token stop,
                 const observer& watch) {
    return perform(operation::check_state, {host, port}, key, {}, std::move(stop), watch);
}
text sale(const text& host, const text& port, const text& sale, const text& cash, const text& key,
          const text& print, std::uint8_t width, std::stop_token stop, const observer& watch) {
    return perform(operation::sale, {host, port}, key,
                   {.sale = sale, .cash = cash, .print = print, .width = width}, std::move(stop),
                   watch);
}
text get_catalogs(const text& host, const text& port, const text& key, std::stop_token stop,
                  const observer& watch) {
    return perform(operation::catalogs, {host, port}, key, {}, std::move(stop), watch);
}
text get_items(const text& host, const text& port, const text& key, std::stop_token stop,
               const observer& watch) {
    return perform(operation::items, {host, port}, key, {}, std::move(stop), watch);
}
text get_taxes(const text& host, const text& port, const text& key, std::stop_token stop,
               const observer& watch) {
    return perform(operation::taxes, {host, port}, key, {}, std::move(stop), watch);
}
text get_cashiers(const text& host, const text& port, const text& key, std::stop_token stop,
                  const observer& watch) {
    return perform(operation::cashiers, {host, port}, key, {}, std::move(stop), watch);
}
text get_shifts(const text& host, const text& port, const text& key, std::stop_token stop,
                const observer& watch) {
    return perform(operation::shifts, {host, port}, key, {}, std::move(stop), watch);
}
text get_shift_cheques(const text& host, const text& port, const text& shift, const text& key,
                       std::stop_token stop, const observer& watch) {
    return perform(operation::shift_cheques, {host, port}, key, {.number = shift}, std::move(stop),
                   watch);
}
text get_shift_sales(const text& host, const text& port, const text& shift, const text& key,
                     std::stop_token stop, const observer& watch) {
    return perform(operation::shift_sales, {host, port}, key, {.number = shift}, std::move(stop),
                   watch);
}
text get_transaction(const text& host, const text& port, const text& transaction, const text& key,
                     std::stop_token stop, const observer& watch) {
    return perform(operation::transaction, {host, port}, key, {.number = transaction},
                   std::move(stop), watch);
}

}  // namespace orvo
