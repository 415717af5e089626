// Client for the web API of an Orvo fiscal cash register.
//
// Every operation sends one HTTP POST of form fields and returns the
// register's answer as one text: the body of a success, the explanation
// of a refusal with status 400, or the status line of any other refusal.
// Failures (no connection, a 400 body that is no number, ...) are thrown
// as orvo::error, declared in <orvo/errors.h>.
//
// The ten operations are one table, kOperations, and one call, perform; the
// ten named functions below are that call for each. Each call also takes a
// std::stop_token: once a stop is requested, the call ends promptly with
// orvo::cancelled, whatever it is waiting for. An optional observer sees the
// exchange as it runs, and a text_pieces function, when given, takes the
// response text in pieces as it is decoded instead of the call returning it.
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
    // A 400's body as text: the register's code as it wrote it, before its
    // explanation (which may be empty) is looked up; so also for a body that
    // is no number, with which the call then fails.
    std::function<void(std::u16string_view code)> refusal_code;
};

// A sale that failed or was stopped once its request went out may have been
// registered (orvo::error::request_went_out): the warning the user gets then,
// in UTF-8, before the failure's own message. Scripts look for "may have
// registered it".
inline constexpr std::string_view kUncertainSaleWarning =
    "The sale's request went out, but no whole answer came back: the register may have "
    "registered it. Check the shift's sales before sending it again.";

using text = std::u16string;

// An answer's status that counts as a success: 200 to 299. Every other status
// is a refusal.
constexpr bool is_success(int status) { return status >= 200 && status <= 299; }

// Where a response text goes as it is decoded, instead of being returned:
// in order, in pieces of at most 64 Ki code units (one more when a surrogate
// pair would be split), never empty and never between the halves of a pair.
// The pieces together are exactly the text the call returns without it; the
// call then returns an empty text.
using text_pieces = std::function<void(std::u16string_view piece)>;

// Sends the field lines ("name=value", in order) as a form POST to address.
text post_request(const text& address, const std::vector<text>& fields, std::stop_token stop = {},
                  const observer& watch = {}, const text_pieces& pieces = {});

// "http://" + host + ":" + port + "/"
text base_url(const text& host, const text& port);

// The register's ten operations.
enum class operation {
    check_state,
    sale,
    catalogs,
    items,
    taxes,
    cashiers,
    shifts,
    shift_cheques,
    shift_sales,
    transaction,
};

// What an operation takes besides the register's host, port and key.
enum class operand_kind {
    none,
    shift,        // a shift number, in the path
    transaction,  // a transaction number, in the path
    sale,         // the sale's cost, cash and print text, as fields
};

struct operation_entry {
    operation id;
    std::string_view command;  // its name in commands: "check-state"
    // The path after base_url: path_start, the number (shift or
    // transaction) when the operation takes one, then path_end.
    std::u16string_view path_start;
    std::u16string_view path_end;
    operand_kind operand;
};

inline constexpr operation_entry kOperations[] = {
    {operation::check_state, "check-state", u"apicheck", u"", operand_kind::none},
    {operation::catalogs, "catalogs", u"dump/table/catalog", u"", operand_kind::none},
    {operation::items, "items", u"dump/table/items", u"", operand_kind::none},
    {operation::taxes, "taxes", u"dump/table/taxes", u"", operand_kind::none},
    {operation::cashiers, "cashiers", u"dump/table/cashiers", u"", operand_kind::none},
    {operation::shifts, "shifts", u"dump/table/shifts", u"", operand_kind::none},
    {operation::shift_cheques, "cheques", u"dump/table/shifts/", u"/cheques", operand_kind::shift},
    {operation::shift_sales, "sales", u"dump/table/shifts/", u"/sales", operand_kind::shift},
    {operation::transaction, "transaction", u"dump/transaction/", u"", operand_kind::transaction},
    {operation::sale, "sale", u"api/", u"", operand_kind::sale},
};

constexpr const operation_entry& entry_of(operation id) {
    for (const operation_entry& e : kOperations)
        if (e.id == id) return e;
    return kOperations[0];  // unreachable: every operation has its entry
}

// The width the window wraps a sale's print text to.
inline constexpr std::uint8_t kPrintWidth = 32;

// The texts an operation takes besides host, port and key; it reads those
// its operand_kind names and no others.
struct operands {
    text number{};  // the shift or the transaction
    text sale{};
    text cash{};
    text
        print{};  // wrapped to width code units per line (CR LF between lines), sent when not empty
    std::uint8_t width = kPrintWidth;
};

// The register's address, as typed.
struct register_address {
    text host;
    text port;
};

// One operation: its address and field lines built from the texts as given,
// key last, then post_request.
text perform(operation id, const register_address& at, const text& key, const operands& in = {},
             std::stop_token stop = {}, const observer& watch = {}, const text_pieces& pieces = {});

// The ten operations by name.
text check_state(const text& host, const text& port, const text& key, std::stop_token stop = {},
                 const observer& watch = {});
text sale(const text& host, const text& port, const text& sale, const text& cash, const text& key,
          const text& print, std::uint8_t width, std::stop_token stop = {},
          const observer& watch = {});
text get_catalogs(const text& host, const text& port, const text& key, std::stop_token stop = {},
                  const observer& watch = {});
text get_items(const text& host, const text& port, const text& key, std::stop_token stop = {},
               const observer& watch = {});
text get_taxes(const text& host, const text& port, const text& key, std::stop_token stop = {},
               const observer& watch = {});
text get_cashiers(const text& host, const text& port, const text& key, std::stop_token stop = {},
                  const observer& watch = {});
text get_shifts(const text& host, const text& port, const text& key, std::stop_token stop = {},
                const observer& watch = {});
text get_shift_cheques(const text& host, const text& port, const text& shift, const text& key,
                       std::stop_token stop = {}, const observer& watch = {});
text get_shift_sales(const text& host, const text& port, const text& shift, const text& key,
                     std::stop_token stop = {}, const observer& watch = {});
text get_transaction(const text& host, const text& port, const text& transaction, const text& key,
                     std::stop_token stop = {}, const observer& watch = {});

}  // namespace orvo
