/*
 * Builds the address and field lines of each operation and returns what post_request gives back.
 * Operations that only read go through read_table, which sends the key alone, while sale puts
 * together its own fields. Texts are joined as given, without checks, and nothing is kept between
 * calls.
 */
#include "orvo/orvo.h"
#include "orvo/print_wrap.h"

namespace orvo {

namespace {

using text = std::u16string;

text key_field(const text& key) { return u"key=" + key; }

// Every table operation: nothing but the key, at a path of its own.
text read_table(const text& host, const text& port, const text& path, const text& key) {
    return post_request(base_url(host, port) + path, {key_field(key)});
}

}  // namespace

// The closing "/" is part of the result, so paths added to it start without one. A bare IPv6 host
// needs its brackets before it gets here.
text base_url(const text& host, const text& port) { return u"http://" + host + u":" + port + u"/"; }

text check_state(const text& host, const text& port, const text& key) {
    return read_table(host, port, u"apicheck", key);
}

text sale(const text& host, const text& port, const text& sale, const text& cash,
          const text& key, const text& print, std::uint8_t width) {
    std::vector<text> fields{u"sale=" + sale, u"cash=" + cash};
    // Wrapping comes before the prefix is added, so "print=" takes no room from the first line's
    // width. An empty print text sends no field at all.
    if (!print.empty()) fields.push_back(u"print=" + detail::wrap_print(print, width));
    // The key stays the last field, with or without a print text.
    fields.push_back(key_field(key));
    return post_request(base_url(host, port) + u"api/", fields);
}

text get_catalogs(const text& host, const text& port, const text& key) {
    return read_table(host, port, u"dump/table/catalog", key);
}

text get_items(const text& host, const text& port, const text& key) {
    return read_table(host, port, u"dump/table/items", key);
}

text get_taxes(const text& host, const text& port, const text& key) {
    return read_table(host, port, u"dump/table/taxes", key);
}

text get_cashiers(const text& host, const text& port, const text& key) {
    return read_table(host, port, u"dump/table/cashiers", key);
}

text get_shifts(const text& host, const text& port, const text& key) {
    return read_table(host, port, u"dump/table/shifts", key);
}

text get_shift_cheques(const text& host, const text& port, const text& shift, const text& key) {
    // The shift goes into the path as typed: "12" gives "dump/table/shifts/12/cheques".
    return read_table(host, port, u"dump/table/shifts/" + shift + u"/cheques", key);
}

text get_shift_sales(const text& host, const text& port, const text& shift, const text& key) {
    return read_table(host, port, u"dump/table/shifts/" + shift + u"/sales", key);
}

text get_transaction(const text& host, const text& port, const text& transaction,
                     const text& key) {
    return read_table(host, port, u"dump/transaction/" + transaction, key);
}

}  // namespace orvo
