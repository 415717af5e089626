#include "answer_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include <orvo/errors.h>

#include "ascii.h"

namespace orvo::detail {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;
// More is read only while the unread bytes fit in one line (and its CR), so
// the buffer is never outgrown.
constexpr std::size_t kBufferSize = kMaxLineBytes + 2 + kReadSize;

[[noreturn]] void too_large() { throw protocol_error("Response too large"); }

// Buffered reading of lines and counted bytes from a source.
class stream {
public:
    explicit stream(byte_source& source)
        : source_(source), buf_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

    // The next line without its LF and a CR before it; nullopt when the peer
    // closed before the LF. The view lives until the next call.
    std::optional<std::string_view> line() {
        for (;;) {
            const auto lf = std::string_view(buf_.get(), end_).find('\n', scanned_);
            if (lf != std::string_view::npos) {
                std::string_view text(buf_.get() + pos_, lf - pos_);
                if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
                if (text.size() > kMaxLineBytes) break;
                pos_ = scanned_ = lf + 1;
                return text;
            }
            scanned_ = end_;
            if (end_ - pos_ > kMaxLineBytes + 1) break;
            if (!fill()) return std::nullopt;
        }
        throw protocol_error("Max line length exceeded.");
    }

    // True when the peer has closed and every byte was taken.
    bool at_end() { return pos_ == end_ && !fill(); }

    // Appends up to n bytes to out, fewer when the peer closes first.
    // Returns false when it closed.
    bool append(std::string& out, std::size_t n) {
        // Through the buffer, which stays in cache: cheaper than making room
        // in out first, as resize() would zero-fill it.
        for (;;) {
            const std::size_t buffered = std::min(n, end_ - pos_);
            if (buffered > 0) reserve_for(out, out.size() + buffered);
            out.append(buf_.get() + pos_, buffered);
            pos_ += buffered;
            scanned_ = std::max(scanned_, pos_);
            n -= buffered;
            if (n == 0) return true;
            pos_ = end_ = scanned_ = 0;
            if (!fill()) return false;
        }
    }

private:
    // Doubles, but never past the body limit, so a flood is refused near the
    // limit rather than at twice it. reserve() itself rounds a smaller step up
    // to twice the old capacity; only a fresh string takes the exact size.
    static void reserve_for(std::string& out, std::size_t size) {
        if (size <= out.capacity()) return;
        const std::size_t wanted = std::max(size, std::min(out.capacity() * 2, kMaxBodyBytes));
        if (wanted >= out.capacity() * 2) {
            out.reserve(wanted);
            return;
        }
        std::string exact;
        exact.reserve(wanted);
        exact.append(out);
        out.swap(exact);
    }

    bool fill() {
        if (pos_ > 0) {
            std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
            end_ -= pos_;
            scanned_ -= pos_;
            pos_ = 0;
        }
        const std::size_t got = source_.read(buf_.get() + end_, kReadSize);
        end_ += got;
        return got > 0;
    }

    byte_source& source_;
    // Left uninitialized: zero-filling it cost more than a small answer's parsing.
    std::unique_ptr<char[]> buf_;
    std::size_t pos_ = 0;      // first unread byte
    std::size_t end_ = 0;      // end of the bytes read
    std::size_t scanned_ = 0;  // searched for LF up to here
};

// The code between the first and second space, up to any "."; -1 when that
// is no decimal number.
int status_code(std::string_view line) {
    const auto first = line.find(' ');
    if (first == line.npos) return -1;
    std::string_view code = line.substr(first + 1);
    code = code.substr(0, code.find(' '));
    code = code.substr(0, code.find('.'));
    bool negative = false;
    if (!code.empty() && (code.front() == '-' || code.front() == '+')) {
        negative = code.front() == '-';
        code.remove_prefix(1);
    }
    if (code.empty() || code.size() > 9) return -1;
    int value = 0;
    for (const char c : code) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

class head_reader {
public:
    explicit head_reader(stream& in) : in_(in) {}

    std::string status_line() {
        auto text = in_.line();
        if (!text) throw connection_closed();
        return std::string(*text);
    }

    // An interim answer's status line counts against the header-line limit.
    void interim_answer_read() { count(); }

    // Header lines up to the empty line that ends them.
    std::vector<header> headers() {
        std::vector<header> result;
        for (;;) {
            auto text = next();
            if (!text) throw connection_closed();
            if (text->empty()) return result;
            const auto colon = text->find(':');
            if (colon == text->npos) continue;
            result.push_back({std::string(trim_blanks(text->substr(0, colon))),
                              std::string(trim_blanks(text->substr(colon + 1)))});
        }
    }

    // Trailer lines after the last chunk; a peer that closes there has sent
    // the whole body already.
    void skip_trailers() {
        for (;;) {
            auto text = next();
            if (!text || text->empty()) return;
        }
    }

private:
    // Counts what the limit covers: header and trailer lines, and the status
    // lines of interim answers, so that neither kind can go on forever.
    // Empty lines end a block and cost nothing.
    std::optional<std::string_view> next() {
        auto text = in_.line();
        if (text && !text->empty()) count();
        return text;
    }

    void count() {
        if (++lines_ > kMaxHeaderLines) throw protocol_error("Too many header lines");
    }

    stream& in_;
    std::size_t lines_ = 0;
};

std::optional<std::uint64_t> parse_content_length(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    return value;
}

std::uint64_t chunk_size(std::string_view line) {
    line = trim_blanks(line.substr(0, line.find(';')));
    if (line.empty() || line.size() > 16) throw protocol_error("Invalid chunk size");
    std::uint64_t value = 0;
    for (const char c : line) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else throw protocol_error("Invalid chunk size");
        value = value * 16 + unsigned(d);
    }
    return value;
}

void read_chunked(stream& in, head_reader& head, std::string& body) {
    for (;;) {
        const auto size_line = in.line();
        if (!size_line) throw connection_closed();
        const std::uint64_t size = chunk_size(*size_line);
        if (size == 0) return head.skip_trailers();
        if (size > kMaxBodyBytes - body.size()) too_large();
        if (!in.append(body, size)) throw connection_closed();
        if (!in.line()) throw connection_closed();  // the line end after the data
    }
}

void read_to_close(stream& in, std::string& body) {
    // The byte past the limit is only looked for, so the body never outgrows it.
    if (in.append(body, kMaxBodyBytes) && !in.at_end()) too_large();
}

void read_counted(stream& in, std::uint64_t length, std::string& body) {
    // A body cut short by a close is taken as far as it came.
    if (length <= kMaxBodyBytes) {
        // Reserved, not touched: the memory is the register's word, the pages
        // only what it really sends.
        body.reserve(length);
        in.append(body, length);
        return;
    }
    read_to_close(in, body);
}

bool has_body(int status) {
    return !(status >= 100 && status < 200) && status != 204 && status != 304;
}

}  // namespace

std::string_view answer::header_value(std::string_view name) const {
    for (const auto& h : headers)
        if (iequals_ascii(h.name, name)) return h.value;
    return {};
}

answer read_answer(byte_source& source) {
    stream in(source);
    head_reader head(in);
    answer reply;
    for (;;) {
        reply.status_line = head.status_line();
        reply.status = status_code(reply.status_line);
        reply.headers = head.headers();
        if (reply.status != 100) break;
        head.interim_answer_read();
    }
    if (!has_body(reply.status)) return reply;

    if (ifind_ascii(reply.header_value("Transfer-Encoding"), "chunked") != std::string_view::npos) {
        read_chunked(in, head, reply.body);
    } else if (const auto length = parse_content_length(reply.header_value("Content-Length"))) {
        read_counted(in, *length, reply.body);
    } else {
        read_to_close(in, reply.body);
    }
    return reply;
}

}  // namespace orvo::detail
