/*
 * Decides the answer to one request in a fixed order: path and method, then the key, then the sale
 * or a table. A sale is checked field by field and changes the register's state only once every
 * check has passed; its result carries the registration that blocks the next sale. A table comes
 * from the recorded answers if they have it, else from the fixed examples or from the state that
 * earlier sales have built up.
 */
#include "state/api_service.h"

#include <charconv>

#include "state/api_paths.h"
#include "state/example_tables.h"
#include "state/refusal_codes.h"

namespace orvo::standin {
namespace {

// Compared in a time that does not tell how much of a guess was right.
bool same_key(std::string_view given, std::string_view key) {
    // Only a different length ends early. Keys of equal length are walked to the end, with every
    // differing bit gathered in differ, so the place of a mismatch does not change the number of
    // steps.
    if (given.size() != key.size()) return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < given.size(); ++i)
        differ |= static_cast<unsigned char>(given[i] ^ key[i]);
    return differ == 0;
}

// Digits only, and few enough to count in kopecks.
std::optional<std::uint64_t> amount(const std::string& text) {
    // The limit of eighteen digits keeps the value within 64 bits, so the conversion cannot fail.
    // Leading zeros count towards it.
    if (text.empty() || text.size() > kMaxNumberDigits ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

const std::string* field(const std::vector<orvo::detail::form_field>& fields,
                         std::string_view name) {
    // The pointer leads into the caller's vector and holds only while that vector is unchanged.
    for (const auto& f : fields)
        if (f.name == name) return &f.value;
    return nullptr;
}

api_service::api_service(std::string key, std::optional<recorded_answers> data)
    : key_(std::move(key)), data_(std::move(data)) {}

api_result api_service::respond(const api_request& request) {
    // This test comes first because the code below dereferences found. The method is compared with
    // its case, so "post" is refused.
    if (!request.found || request.method != "POST") return {refusal(code::bad_method), {}, {}};
    const std::string* key = field(request.fields, "key");
    if (!key || !accepts_key(*key)) return {refusal(code::wrong_key), {}, {}};
    if (request.found->what == orvo::operation::sale) return sale(request);
    return {table(*request.found), {}, {}};
}

bool api_service::accepts_key(std::string_view given) const { return same_key(given, key_); }

api_result api_service::sale(const api_request& request) {
    // Asked before the fields are looked at: during a registration even a malformed sale gets this
    // refusal.
    if (state_.registering()) return {refusal(code::registering), {}, {}};
    const std::string* sale = field(request.fields, "sale");
    const std::string* cash = field(request.fields, "cash");
    if (!sale || !cash) return {refusal(code::bad_request), {}, {}};
    const auto sum = amount(*sale);
    const auto paid = amount(*cash);
    if (!sum || !paid) return {refusal(code::not_digits), {}, {}};
    // Exact payment passes: 15000 paid for 15000 is recorded, 14999 is refused.
    if (*paid < *sum) return {refusal(code::cash_short), {}, {}};
    const std::string* print = field(request.fields, "print");
    // The first change to the state; each refusal above leaves it untouched.
    const sale_record& recorded = state_.record_sale(*sum, *paid, print ? *print : "");
    api_result result{
        json_answer(sale_answer_json(recorded)), register_state::registration(state_), {}};
    // A print field that is present but empty still gives a receipt, with empty text; only an
    // absent field gives none.
    if (print) result.receipt = *print;
    return result;
}

answer api_service::table(const route& found) {
    if (data_) {
        try {
            // A path without a recording falls through to the switch below. Sales do not come this
            // way, so a recording cannot replace their answer.
            if (auto recorded = data_->find(found.path)) return std::move(*recorded);
        } catch (const refused_path&) {
            return status_page(403);
        } catch (const bad_answer_file& e) {
            // A broken recording is reported to the client with the file's name and the reason,
            // and does not fall back to the example.
            return {500, "text/plain; charset=utf-8", std::string(e.what()) + "\n", {}, {}};
        }
    }
    switch (found.what) {
    case orvo::operation::check_state: return json_answer(std::string(check_state_answer()));
    case orvo::operation::catalogs: return json_answer(std::string(catalog_table()));
    case orvo::operation::items: return json_answer(std::string(items_table()));
    case orvo::operation::taxes: return json_answer(std::string(taxes_table()));
    case orvo::operation::cashiers: return json_answer(std::string(cashiers_table()));
    case orvo::operation::shifts: return json_answer(state_.shifts_json());
    case orvo::operation::shift_cheques: return json_answer(state_.cheques_json(found.number));
    case orvo::operation::shift_sales: return json_answer(state_.sales_json(found.number));
    case orvo::operation::transaction:
        if (auto t = state_.transaction_json(found.number)) return json_answer(std::move(*t));
        return refusal(code::bad_request);
    // respond sends sales elsewhere; the case keeps the switch complete.
    case orvo::operation::sale: break;
    }
    return refusal(code::bad_method);
}

}  // namespace orvo::standin
