/*
 * Checks a typed port and host, turning a bad one into a usage_error that quotes its source and
 * value.
 */
#include "register_address.h"

#include <orvo/typed_address.h>

#include <orvo/common/usage_error.h>
#include <orvo/common/utf8.h>

namespace orvo::cli {

using common::encode_utf8;
using common::usage_error;

void check_port(const std::u16string& port, std::string_view source) {
    if (!is_port_number(port))
        throw usage_error(std::string(source) + ": '" + encode_utf8(port) +
                          "' is not a port number from 1 to 65535");
}

std::u16string checked_host(std::u16string host, std::string_view source) {
    if (holds_port(host))
        throw usage_error(std::string(source) + ": '" + encode_utf8(host) +
                          "' holds a port; give the port with --port or ORVO_PORT");
    // Comes after the check, so the complaint quotes the host as typed, and the move leaves
    // nothing still needed.
    return bracketed(std::move(host));
}

}  // namespace orvo::cli
