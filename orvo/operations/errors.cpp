#include <orvo/errors.h>

namespace orvo {

// runtime_error gets no copy of the message: what() is ours.
error::error(std::string message) : error(std::move(message), false) {}

error::error(std::string message, bool request_went_out)
    : std::runtime_error(std::string()),
      message_(std::make_shared<const std::string>(std::move(message))),
      request_went_out_(request_went_out) {}

socket_error::socket_error(int code, const std::string& text)
    : error("Socket Error # " + std::to_string(code) + "\r\n" + text), code_(code) {}

connection_closed::connection_closed() : error("Connection Closed Gracefully.") {}

conversion_error::conversion_error(const std::string& text_utf8)
    : error("'" + text_utf8 + "' is not a valid integer value") {}

cancelled::cancelled(bool request_went_out) : error("Operation cancelled", request_went_out) {}

}  // namespace orvo
