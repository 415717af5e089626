// What the register answers to one request: the key, the ten paths, the
// sale's checks and the refusals of the error table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/form_decoding.h"
#include "state/answer.h"
#include "state/api_paths.h"
#include "state/recorded_answers.h"
#include "state/register_state.h"

namespace orvo::standin {

struct api_request {
    std::string_view method;
    const std::optional<route>& found;  // none: a path outside the ten
    const std::vector<orvo::detail::form_field>& fields;
};

struct api_result {
    answer reply;
    // Held while a good sale's answer is on its way; another sale meanwhile is refused.
    std::optional<register_state::registration> registration;
    std::optional<std::string> receipt;  // a recorded sale's print text, as sent
};

class api_service {
public:
    api_service(std::string key, std::optional<recorded_answers> data);

    api_result respond(const api_request& request);
    bool accepts_key(std::string_view given) const;
    // Shifts, sales and transactions as they were at the start.
    void reset_state() { state_.reset(); }

private:
    api_result sale(const api_request& request);
    answer table(const route& found);

    std::string key_;
    std::optional<recorded_answers> data_;
    register_state state_;
};

// The first field of that name, if any.
const std::string* field(const std::vector<orvo::detail::form_field>& fields,
                         std::string_view name);

}  // namespace orvo::standin
