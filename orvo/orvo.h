// Client for the web API of an Orvo fiscal cash register.
//
// Every operation sends one HTTP POST of form fields and returns the
// register's answer as one text: the body of a success, the explanation
// of a refusal with status 400, or the status line of any other refusal.
// Failures (no connection, a 400 body that is no number, ...) are thrown
// as orvo::error, declared in <orvo/errors.h>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvo {

// Sends the field lines ("name=value", in order) as a form POST to address.
std::u16string post_request(const std::u16string& address,
                            const std::vector<std::u16string>& fields);

// "http://" + host + ":" + port + "/"
std::u16string base_url(const std::u16string& host, const std::u16string& port);

std::u16string check_state(const std::u16string& host, const std::u16string& port,
                           const std::u16string& key);

// print is wrapped to width code units per line (CR LF between lines) and
// sent only when not empty.
std::u16string sale(const std::u16string& host, const std::u16string& port,
                    const std::u16string& sale, const std::u16string& cash,
                    const std::u16string& key, const std::u16string& print,
                    std::uint8_t width);

std::u16string get_catalogs(const std::u16string& host, const std::u16string& port,
                            const std::u16string& key);
std::u16string get_items(const std::u16string& host, const std::u16string& port,
                         const std::u16string& key);
std::u16string get_taxes(const std::u16string& host, const std::u16string& port,
                         const std::u16string& key);
std::u16string get_cashiers(const std::u16string& host, const std::u16string& port,
                            const std::u16string& key);
std::u16string get_shifts(const std::u16string& host, const std::u16string& port,
                          const std::u16string& key);
std::u16string get_shift_cheques(const std::u16string& host, const std::u16string& port,
                                 const std::u16string& shift, const std::u16string& key);
std::u16string get_shift_sales(const std::u16string& host, const std::u16string& port,
                               const std::u16string& shift, const std::u16string& key);
std::u16string get_transaction(const std::u16string& host, const std::u16string& port,
                               const std::u16string& transaction,
                               const std::u16string& key);

}  // namespace orvo
