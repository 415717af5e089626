#include "invocation.h"

#include <algorithm>
#include <optional>

#include <orvo/common/input_file.h>
#include <orvo/common/system.h>
#include <orvo/common/usage_error.h>
#include <orvo/common/utf8.h>

#include "line_breaks.h"
#include "register_address.h"

namespace orvo::cli {

using common::decode_utf8;
using common::encode_utf8;
using common::environment_value;
using common::kKeyLineLimit;
using common::read_first_line;
using common::read_input;
using common::usage_error;

namespace {

std::u16string text_of(std::string_view bytes, std::string_view source) {
    std::optional<std::u16string> text = decode_utf8(bytes);
    if (!text) throw usage_error(std::string(source) + ": not valid UTF-8");
    return *std::move(text);
}

// An empty variable counts as not set, as in CLI11's own environment options.
std::optional<std::string> environment(const char* name) {
    std::optional<std::string> value = environment_value(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

struct named_setting {
    std::string value;
    std::string_view source;  // the option or variable it came from
};

// The option, else its environment variable; nothing when neither is set.
std::optional<named_setting> raw_setting(const std::optional<std::string>& option,
                                         std::string_view option_name, const char* variable) {
    // An option given as empty text still counts: --key "" means an empty key even when ORVO_KEY
    // is set, whereas an empty variable falls through.
    if (option) return named_setting{*option, option_name};
    if (std::optional<std::string> value = environment(variable))
        return named_setting{*std::move(value), variable};
    return std::nullopt;
}

// The same as a text, checked under the name it came from.
std::optional<std::u16string> setting(const std::optional<std::string>& option,
                                      std::string_view option_name, const char* variable) {
    if (std::optional<named_setting> s = raw_setting(option, option_name, variable))
        return text_of(s->value, s->source);
    return std::nullopt;
}

std::u16string host_of(const arguments& given) {
    std::optional<named_setting> host = raw_setting(given.host, "--host", "ORVO_HOST");
    if (!host) throw usage_error("no register address: give --host HOST or set ORVO_HOST");
    if (host->value.empty()) throw usage_error("--host: an empty host names no register");
    return checked_host(text_of(host->value, host->source), host->source);
}

std::u16string port_of(const arguments& given) {
    std::optional<named_setting> port = raw_setting(given.port, "--port", "ORVO_PORT");
    if (!port) return u"8080";
    std::u16string text = text_of(port->value, port->source);
    check_port(text, port->source);
    return text;
}

std::u16string key_of(const arguments& given) {
    // A key file wins over --key and ORVO_KEY, which are then not looked at; with none of the
    // three the key is empty.
    if (given.key_file) {
        return text_of(read_first_line(*given.key_file, "--key-file", kKeyLineLimit), "--key-file");
    }
    return setting(given.key, "--key", "ORVO_KEY").value_or(u"");
}

std::u16string print_of(const arguments& given) {
    if (given.print_file) {
        const std::string content = read_input(*given.print_file, "--print-file");
        return with_crlf_breaks(text_of(content, "--print-file"));
    }
    return given.print ? with_crlf_breaks(text_of(*given.print, "--print")) : u"";
}

// Decimal digits only: CLI11's own reading would take 040 as octal.
std::uint8_t width_of(const std::optional<std::string>& width) {
    if (!width) return 32;
    const bool digits =
        !width->empty() && width->find_first_not_of("0123456789") == std::string::npos;
    int value = 0;
    // Text that is not all digits leaves value at 0, which the range check rejects. The cap keeps
    // a long row of digits from overflowing int: 300 goes 3, 30, 256, and further digits leave it
    // at 256, still out of range.
    if (digits)
        for (const char c : *width) value = std::min(value * 10 + (c - '0'), 256);  // 256: any more
    if (value < 1 || value > 255)
        throw usage_error("--width: " + *width + " is not a whole number from 1 to 255");
    return static_cast<std::uint8_t>(value);
}

}  // namespace

invocation make_invocation(const arguments& given) {
    const std::string command(entry_of(given.what).command);
    // The command's own arguments: a fault there points to the command's help.
    const auto own = [&](auto read) {
        try {
            return read();
        } catch (const usage_error& e) {
            throw usage_error(e.what(), command);
        }
    };
    if (given.key_file == "-" && given.print_file == "-")
        throw usage_error("--key-file and --print-file cannot both read standard input", command);
    if (given.show_key && !given.verbose)
        throw usage_error(
            "--show-key shows the key in the exchange that --verbose writes: give -v");
    invocation run;
    run.what = given.what;
    run.host = host_of(given);
    run.port = port_of(given);
    run.key = key_of(given);
    run.operand =
        own([&] { return text_of(given.operand, operand_name(entry_of(given.what).operand)); });
    run.sale = own([&] { return text_of(given.sale, "--sale"); });
    run.cash = own([&] { return text_of(given.cash, "--cash"); });
    run.width = own([&] { return width_of(given.width); });
    run.print = own([&] { return print_of(given); });
    if (given.max_time) run.limits.whole = parse_time_limit(*given.max_time, "--max-time");
    if (given.connect_timeout)
        run.limits.connect = parse_time_limit(*given.connect_timeout, "--connect-timeout");
    run.verbose = given.verbose;
    run.show_key = given.show_key;
    return run;
}

std::string shown_address(const invocation& run) {
    return encode_utf8(run.host) + ":" + encode_utf8(run.port);
}

}  // namespace orvo::cli
