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
    // The answer's whole body as it came, before any decoding, once it is
    // complete: for a success and a refusal alike, also when empty; not for
    // an answer whose status carries no body (1xx, 204, 304).
    std::function<void(std::string_view body)> body_received;
    // When set, the response text comes through here instead, in order, in
    // pieces of at most 64 Ki code units (one more when a surrogate pair
    // would be split), never empty and never between the halves of a pair;
    // the call then returns an empty text. The pieces together are exactly
    // the text the call returns without it.
    std::function<void(std::u16string_view piece)> text_piece;
};

// A sale stopped after its request went out may have been registered: the
// warning the user gets then, in UTF-8.
inline constexpr std::string_view kSaleCancelledWarning =
    "The sale was cancelled after its request was sent. The register may have registered it: "
    "check the shift's sales before sending it again.";

using text = std::u16string;

// An answer's status that counts as a success: 200 to 299. Every other status
// is a refusal.
constexpr bool is_success(int status) { return status >= 200 && status <= 299; }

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
text sale(const text& host, const text& port, const text& sale, const text& cash, const text& key,
          const text& print, std::uint8_t width);
text sale(const text& host, const text& port, const text& sale, const text& cash, const text& key,
          const text& print, std::uint8_t width, std::stop_token stop, const observer& watch = {});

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

text get_transaction(const text& host, const text& port, const text& transaction, const text& key);
text get_transaction(const text& host, const text& port, const text& transaction, const text& key,
                     std::stop_token stop, const observer& watch = {});

}  // namespace orvo
