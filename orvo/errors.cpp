#include "orvo/errors.h"

namespace orvo {

// Code 5 with the text "x" reads "Socket Error # 5", CR LF, "x".
socket_error::socket_error(int code, const std::string& text)
    : error("Socket Error # " + std::to_string(code) + "\r\n" + text), code_(code) {}

connection_closed::connection_closed() : error("Connection Closed Gracefully.") {}

conversion_error::conversion_error(const std::string& text_utf8)
    : error("'" + text_utf8 + "' is not a valid integer value") {}

}  // namespace orvo
