// Failures of the register client. what() is the message shown to the user,
// in UTF-8.
#pragma once

#include <stdexcept>
#include <string>

namespace orvo {

class error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No connection, no answer, a reset or a timeout: "Socket Error # N\r\ntext".
class socket_error : public error {
public:
    socket_error(int code, const std::string& text);
    int code() const noexcept { return code_; }

private:
    int code_;
};

// The register closed the connection before its answer was complete.
class connection_closed : public error {
public:
    connection_closed();
};

// A text that should hold an integer does not: "'text' is not a valid integer value".
class conversion_error : public error {
public:
    explicit conversion_error(const std::string& text_utf8);
};

// The address cannot be sent: no host, no port, a control character.
class address_error : public error {
public:
    using error::error;
};

// The answer breaks the protocol or one of the client's limits.
class protocol_error : public error {
public:
    using error::error;
};

}  // namespace orvo
