// The stand-in's handling of a request from raw bytes, without a socket: the
// fault rules in force, then the bytes a client sends. The request is read
// as a session reads it, in pieces and whole alike, routed, its fault
// chosen and answered; what goes out must be HTTP whose head no input
// breaks, and the exchange's line and record must show nothing that drives a
// terminal.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <orvo/common/usage_error.h>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "dispatch/dispatch.h"
#include "faults/fault_rules.h"
#include "faults/rule_list.h"
#include "fuzz_text.h"
#include "records/exchange_log.h"
#include "records/exchange_records.h"
#include "records/line_output.h"
#include "session/request_reader.h"
#include "state/api_service.h"

namespace {

using orvo::fuzz::check;
using orvo::fuzz::next_part;
namespace standin = orvo::standin;
namespace http = boost::beast::http;
using namespace std::chrono_literals;

// The lines written, gathered for the input that wrote them.
struct written_lines {
    std::mutex mutex;
    std::string text;
};

written_lines& lines() {
    static written_lines gathered;
    return gathered;
}

standin::line_output& output() {
    static standin::line_output out([](std::string_view text) {
        std::lock_guard lock(lines().mutex);
        lines().text += text;
    });
    return out;
}

// Rules one a line; those that do not parse are left out, and so is a size
// past 1 MiB, whose building would only slow the fuzzing down.
std::vector<standin::fault_rule> rules_of(std::string_view text) {
    std::vector<standin::fault_rule> rules;
    while (!text.empty() && rules.size() < 4) {
        const std::string_view line = next_part(text, '\n');
        try {
            standin::fault_rule rule = standin::parse_fault_rule(line);
            if (rule.kind == "size" && std::stoull(*rule.arg) > (1u << 20)) continue;
            rules.push_back(std::move(rule));
        } catch (const orvo::common::usage_error&) {
        }
    }
    return rules;
}

// The reader's end for bytes given whole, or in pieces whose sizes the
// input's own bytes choose.
standin::request_reader::state read(standin::request_reader& reader, std::string_view bytes,
                                    unsigned char seed) {
    standin::request_reader::state state = standin::request_reader::state::more;
    std::size_t piece = seed ? seed : bytes.size();
    while (!bytes.empty() && state == standin::request_reader::state::more) {
        const std::size_t n = std::min(piece, bytes.size());
        state = reader.put(bytes.substr(0, n));
        reader.wants_continue();
        bytes.remove_prefix(n);
        piece = piece * 7 % 251 + 1;
    }
    if (state == standin::request_reader::state::more) state = reader.end();
    return state;
}

// One code point of valid UTF-8 at text[i], and its length.
std::pair<char32_t, std::size_t> code_point(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    check(i + length <= text.size(), "UTF-8 cut short");
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        check((b & 0xC0) == 0x80, "not UTF-8");
        c = c << 6 | (b & 0x3F);
    }
    return {c, length};
}

// The exchange's line, then any receipt lines after their mark; nothing in
// them moves the cursor, rings, reorders or breaks a line.
void check_lines(std::string_view text) {
    check(!text.empty() && text.back() == '\n', "no line");
    bool first = true;
    while (!text.empty()) {
        const std::string_view line = next_part(text, '\n');
        check(first ? !line.starts_with(standin::kReceiptMark)
                    : line.starts_with(standin::kReceiptMark),
              "a receipt line without its mark, or an exchange line with it");
        first = false;
        for (std::size_t i = 0; i < line.size();) {
            const auto [c, length] = code_point(line, i);
            check(!((c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F) || c == 0x061C ||
                    c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
                    (c >= 0x2066 && c <= 0x2069)),
                  "a character that drives the terminal");
            i += length;
        }
    }
}

void check_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += code_point(text, i).second) {
    }
}

// Every key field's value is masked.
void check_keys_masked(std::string_view listed) {
    constexpr std::string_view kKey = "[\"key\",\"";
    for (auto at = listed.find(kKey); at != listed.npos; at = listed.find(kKey, at + 1))
        check(listed.substr(at + kKey.size()).starts_with("***\"]"), "a key shown");
}

void check_delivery(const standin::delivery& d, bool fault_free) {
    if (d.end != standin::delivery::ending::close) {
        check(d.size() == 0, "bytes in an answer that is never sent");
        return;
    }
    http::response_parser<http::empty_body> head;
    head.skip(true);  // the head alone
    boost::system::error_code ec;
    head.put(boost::asio::buffer(d.head), ec);
    check(!ec && head.is_header_done(), "the answer's head is no HTTP");
    check(head.get().version() == 11, "not HTTP/1.1");
    // Without a fault its length is its body's.
    if (fault_free) {
        http::response_parser<http::string_body> whole;
        whole.body_limit(128u << 20);
        whole.put(boost::asio::buffer(d.head), ec);
        if (d.body && !ec) whole.put(boost::asio::buffer(*d.body), ec);
        check(!ec || ec == http::error::need_more, "the answer is no HTTP");
        if (!whole.is_done()) whole.put_eof(ec);
        check(whole.is_done() && !ec, "the answer's length differs from its body");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    if (rest.size() < 2) return 0;
    const bool from_here = (rest[0] & 1) != 0;  // a loopback peer reaches the control paths
    const auto seed = static_cast<unsigned char>(rest[1]);
    rest.remove_prefix(2);
    const std::string_view rules_text = next_part(rest);

    standin::request_reader whole;
    const auto whole_state = read(whole, rest, 0);
    standin::request_reader pieces;
    const auto state = read(pieces, rest, seed);
    check(state == whole_state, "pieces read otherwise than the whole");
    const standin::request a = whole.read(), b = pieces.read();
    check(a.method == b.method && a.target == b.target && a.body == b.body,
          "pieces read another request than the whole");
    if (state == standin::request_reader::state::none) return 0;
    check(state == standin::request_reader::state::whole ||
              state == standin::request_reader::state::refused,
          "a request neither whole nor refused at its end");

    standin::api_service service("s3cr3t", std::nullopt);
    standin::rule_list faults(rules_of(rules_text));
    standin::exchange_log log(output(), false);
    standin::exchange_records records(log, nullptr);
    standin::dispatch exchanges({service, faults, records});
    const auto peer = boost::asio::ip::tcp::endpoint(
        boost::asio::ip::make_address(from_here ? "127.0.0.1" : "198.51.100.7"), 40000);
    const std::unique_ptr<standin::exchange> exchange = exchanges.open(peer);
    standin::delivery d;
    if (state == standin::request_reader::state::whole)
        exchange->answer(pieces.read(), [&](standin::delivery given) { d = std::move(given); });
    else
        d = exchange->refuse(pieces.read());
    exchange->ended(d.size());

    // A control request is not listed, and takes no fault.
    const std::string listed = records.requests().json();
    check_utf8(listed);
    for (const char c : listed)
        check(static_cast<unsigned char>(c) >= 0x20, "a raw control character in the list");
    check_keys_masked(listed);
    check_delivery(d, listed == "[]" || listed.find("\"fault\":null") != std::string::npos);

    check(output().finish(std::chrono::steady_clock::now() + 10s), "the output stuck");
    std::lock_guard lock(lines().mutex);
    check_lines(lines().text);
    lines().text.clear();
    return 0;
}
