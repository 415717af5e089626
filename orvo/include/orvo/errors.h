// Failures of the register client. Every failure the client raises is an
// orvo::error; its message is the text shown to the user, in UTF-8.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace orvo {

namespace detail {
class exchange_outcome;
}

class error : public std::runtime_error {
public:
    explicit error(std::string message);
    // what() ends at a U+0000 that a quoted body may hold; message() is whole.
    const char* what() const noexcept override { return message_->c_str(); }
    const std::string& message() const noexcept { return *message_; }

    // Whether the register may have acted on the request although the call
    // failed: some byte of it had gone out, and no whole answer that refused
    // it came back. A sale that failed so may have been registered.
    bool request_went_out() const noexcept { return request_went_out_; }

protected:
    error(std::string message, bool request_went_out);

private:
    friend class detail::exchange_outcome;

    // Shared, so that copying an error never throws nor copies a large
    // quoted body.
    std::shared_ptr<const std::string> message_;
    bool request_went_out_ = false;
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

// The caller asked the call to stop: "Operation cancelled".
class cancelled : public error {
public:
    explicit cancelled(bool request_went_out = false);
};

}  // namespace orvo
