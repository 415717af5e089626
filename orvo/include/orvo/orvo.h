// Client for the web API of an Orvo fiscal cash register.
//
// Every operation sends one HTTP POST of form fields and returns the
// register's answer as one text: the body of a success, the explanation
// of a refusal with status 400, or the status line of any other refusal.
// Failures (no connection, a 400 body that is no number, ...) are thrown
// as orvo::error, declared in <orvo/errors.h>.
//
// Each call also comes with a trailing std::stop_token: once a stop is
// requested, the call ends promptly with orvo::cancelled, whatever it is
// waiting for. An optional observer then sees the exchange as it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {

struct header_field {
    std::string name;
    std::string value;  // without the blanks around it
};

// An answer's status line and header lines, as the register sent them.
struct answer_head {
    int status = -1;          // -1 when the status line holds no number
    std::string status_line;  // without its line end
    std::vector<header_field> headers;
};

// What a call shows of its exchange while it runs. Each member is optional
// and is called on the calling thread.
struct observer {
    // The request's exact bytes, once connected, before they are sent.
    std::function<void(std::string_view request)> request_sent;
    // Each answer head as it arrives; interim "100" answers come first, the
    // last head is the answer's own.
    std::function<void(const answer_head& head)> head_received;
    // Body bytes received so far, and their total when the register sent a
    // Content-Length; at least once when the body begins and when it ends.
    std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)> body_progress;
};

using text = std::u16string;

// Sends the field lines ("name=value", in order) as a form POST to address.
text post_request(const text& address, const std::vector<text>& fields);
text post_request(const text& address, const std::vector<text>& fields, std::stop_token stop,
                  const observer& watch = {});

// "http://" + host + ":" + port + "/"
text base_url(const text& host, const text& port);

text check_state(const text& host, const text& port, const text& key);
text check_state(const text& host, const text& port, const text& key, std::stop_token stop,
                 const observer& watch = {});

// print is wrapped to width code units per line (CR LF between lines) and
// sent only when not empty.
text sale(const text& host, const text& port, const text& sale, const text& cash,
          const text& key, const text& print, std::uint8_t width);
text sale(const text& host, const text& port, const text& sale, const text& cash,
          const text& key, const text& print, std::uint8_t width, std::stop_token stop,
          const observer& watch = {});

text get_catalogs(const text& host, const text& port, const text& key);
text get_catalogs(const text& host, const text& port, const text& key, std::stop_token stop,
                  const observer& watch = {});

text get_items(const text& host, const text& port, const text& key);
text get_items(const text& host, const text& port, const text& key, std::stop_token stop,
               const observer& watch = {});

text get_taxes(const text& host, const text& port, const text& key);
text get_taxes(const text& host, const text& port, const text& key, std::stop_token stop,
               const observer& watch = {});

text get_cashiers(const text& host, const text& port, const text& key);
text get_cashiers(const text& host, const text& port, const text& key, std::stop_token stop,
                  const observer& watch = {});

text get_shifts(const text& host, const text& port, const text& key);
text get_shifts(const text& host, const text& port, const text& key, std::stop_token stop,
                const observer& watch = {});

text get_shift_cheques(const text& host, const text& port, const text& shift, const text& key);
text get_shift_cheques(const text& host, const text& port, const text& shift, const text& key,
                       std::stop_token stop, const observer& watch = {});

text get_shift_sales(const text& host, const text& port, const text& shift, const text& key);
text get_shift_sales(const text& host, const text& port, const text& shift, const text& key,
                     std::stop_token stop, const observer& watch = {});

text get_transaction(const text& host, const text& port, const text& transaction,
                     const text& key);
text get_transaction(const text& host, const text& port, const text& transaction,
                     const text& key, std::stop_token stop, const observer& watch = {});

}  // namespace orvo
