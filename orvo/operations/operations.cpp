// Everything <orvo/orvo.h> declares: the exchange's entry and the ten
// operations over it.
#include <orvo/orvo.h>

#include "exchange.h"
#include "print_wrap.h"

namespace orvo {

namespace {

// An operation builds its address as one text and post_request splits it
// again, as any typed address is split: that is what makes a "?", "#" or
// "\" typed into a host, port, shift or transaction act as it would in an
// address (start a query, drop the rest, be a "/").
struct request {
    text address;
    std::vector<text> fields;
};

text key_field(const text& key) { return u"key=" + key; }

// Every table operation: nothing but the key, at a path of its own.
request table_request(const text& host, const text& port, const text& path, const text& key) {
    return {base_url(host, port) + path, {key_field(key)}};
}

request sale_request(const text& host, const text& port, const text& sale, const text& cash,
                     const text& key, const text& print, std::uint8_t width) {
    std::vector<text> fields{u"sale=" + sale, u"cash=" + cash};
    if (!print.empty()) fields.push_back(u"print=" + detail::wrap_print(print, width));
    fields.push_back(key_field(key));
    return {base_url(host, port) + u"api/", std::move(fields)};
}

text send(const request& r, std::stop_token stop, const observer& watch) {
    return post_request(r.address, r.fields, std::move(stop), watch);
}

}  // namespace

text post_request(const text& address, const std::vector<text>& fields) {
    return detail::exchange(address, fields, {});
}

text post_request(const text& address, const std::vector<text>& fields, std::stop_token stop,
                  const observer& watch) {
    detail::exchange_options options;
    options.stop = std::move(stop);
    options.watch = &watch;
    return detail::exchange(address, fields, options);
}

text base_url(const text& host, const text& port) { return u"http://" + host + u":" + port + u"/"; }

text check_state(const text& host, const text& port, const text& key) {
    return check_state(host, port, key, {});
}
text check_state(const text& host, const text& port, const text& key, std::stop_token stop,
                 const observer& watch) {
    return send(table_request(host, port, u"apicheck", key), std::move(stop), watch);
}

text sale(const text& host, const text& port, const text& sale, const text& cash, const text& key,
          const text& print, std::uint8_t width) {
    return orvo::sale(host, port, sale, cash, key, print, width, {});
}
text sale(const text& host, const text& port, const text& sale, const text& cash, const text& key,
          const text& print, std::uint8_t width, std::stop_token stop, const observer& watch) {
    return send(sale_request(host, port, sale, cash, key, print, width), std::move(stop), watch);
}

text get_catalogs(const text& host, const text& port, const text& key) {
    return get_catalogs(host, port, key, {});
}
text get_catalogs(const text& host, const text& port, const text& key, std::stop_token stop,
                  const observer& watch) {
    return send(table_request(host, port, u"dump/table/catalog", key), std::move(stop), watch);
}

text get_items(const text& host, const text& port, const text& key) {
    return get_items(host, port, key, {});
}
text get_items(const text& host, const text& port, const text& key, std::stop_token stop,
               const observer& watch) {
    return send(table_request(host, port, u"dump/table/items", key), std::move(stop), watch);
}

text get_taxes(const text& host, const text& port, const text& key) {
    return get_taxes(host, port, key, {});
}
text get_taxes(const text& host, const text& port, const text& key, std::stop_token stop,
               const observer& watch) {
    return send(table_request(host, port, u"dump/table/taxes", key), std::move(stop), watch);
}

text get_cashiers(const text& host, const text& port, const text& key) {
    return get_cashiers(host, port, key, {});
}
text get_cashiers(const text& host, const text& port, const text& key, std::stop_token stop,
                  const observer& watch) {
    return send(table_request(host, port, u"dump/table/cashiers", key), std::move(stop), watch);
}

text get_shifts(const text& host, const text& port, const text& key) {
    return get_shifts(host, port, key, {});
}
text get_shifts(const text& host, const text& port, const text& key, std::stop_token stop,
                const observer& watch) {
    return send(table_request(host, port, u"dump/table/shifts", key), std::move(stop), watch);
}

text get_shift_cheques(const text& host, const text& port, const text& shift, const text& key) {
    return get_shift_cheques(host, port, shift, key, {});
}
text get_shift_cheques(const text& host, const text& port, const text& shift, const text& key,
                       std::stop_token stop, const observer& watch) {
    return send(table_request(host, port, u"dump/table/shifts/" + shift + u"/cheques", key),
                std::move(stop), watch);
}

text get_shift_sales(const text& host, const text& port, const text& shift, const text& key) {
    return get_shift_sales(host, port, shift, key, {});
}
text get_shift_sales(const text& host, const text& port, const text& shift, const text& key,
                     std::stop_token stop, const observer& watch) {
    return send(table_request(host, port, u"dump/table/shifts/" + shift + u"/sales", key),
                std::move(stop), watch);
}

text get_transaction(const text& host, const text& port, const text& transaction, const text& key) {
    return get_transaction(host, port, transaction, key, {});
}
text get_transaction(const text& host, const text& port, const text& transaction, const text& key,
                     std::stop_token stop, const observer& watch) {
    return send(table_request(host, port, u"dump/transaction/" + transaction, key), std::move(stop),
                watch);
}

}  // namespace orvo
