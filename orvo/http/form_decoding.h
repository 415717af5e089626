// Reading an application/x-www-form-urlencoded body: the other direction of
// form_encoding, for the stand-in register that receives what we send.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvo::detail {

// One field as sent, its bytes decoded (UTF-8 when the sender encodes as we do).
struct form_field {
    std::string name;
    std::string value;

    bool operator==(const form_field&) const = default;
};

// Fields split at "&" (empty pieces skipped), name and value at the first
// "=", then "+" read as a space and "%XX" as the byte XX, in either case.
// A "%" without two hexadecimal digits after it throws protocol_error.
std::vector<form_field> decode_form(std::string_view body);

}  // namespace orvo::detail
