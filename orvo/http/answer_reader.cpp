#include "answer_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include <orvo/errors.h>

#include "text/ascii.h"

namespace orvo::detail {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

[[noreturn]] void too_large() { throw protocol_error("Response too large"); }

// The answer's bytes as they arrive, in the one buffer that ends up holding
// the body: head lines are cut out of it in place, and body bytes are read
// where they stay, so no byte of the body is copied on the way (but those of
// a chunked body that came with a chunk's size line, moved down over it).
class wire {
public:
    wire(byte_source& source, byte_buffer& bytes, const observer* watch)
        : source_(source), bytes_(bytes), watch_(watch) {
        bytes_.reserve(kReadSize);
    }

    // The next line without its LF and a CR before it; nullopt when the peer
    // closed before the LF. The view lives until the next call.
    std::optional<std::string_view> line() {
        for (;;) {
            const std::string_view read(bytes_.data(), bytes_.size());
            const auto lf = read.find('\n', scanned_);
            if (lf != read.npos) {
                std::string_view text = read.substr(pos_, lf - pos_);
                if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
                if (text.size() > kMaxLineBytes) break;
                pos_ = scanned_ = lf + 1;
                return text;
            }
            scanned_ = read.size();
            if (read.size() - pos_ > kMaxLineBytes + 1) break;
            if (fill() == 0) return std::nullopt;
        }
        throw protocol_error("Max line length exceeded.");
    }

    // From here on every byte read counts as body, and what is kept starts at
    // the buffer's front: the head is dropped, the bytes read past it move down.
    void start_body(std::optional<std::uint64_t> total) {
        compact(0);
        total_ = total;
        body_read_ = bytes_.size();
        in_body_ = true;
        report();
    }

    // Body bytes below this offset are final; pending bytes above it may move
    // down over what lies between.
    void keep_up_to(std::size_t end) { kept_ = end; }
    // Bytes may be read until the buffer holds this many; more is refused.
    void cap_at(std::size_t cap) { cap_ = cap; }

    std::size_t pos() const { return pos_; }
    std::size_t pending() const { return bytes_.size() - pos_; }
    void take(std::size_t n) {
        pos_ += n;
        scanned_ = std::max(scanned_, pos_);
    }

    // Reads at most max_read bytes at the buffer's end, making room first;
    // 0 when the peer has closed (or the cap leaves no room).
    std::size_t fill(std::size_t max_read = kNoLimit) {
        const std::size_t want = std::min(kReadSize, max_read);
        // With nothing pending, dropping the taken bytes is free, and the read
        // then lands where its bytes stay.
        if (pos_ > kept_ && (pending() == 0 || bytes_.room_size() < want)) compact(kept_);
        if (bytes_.room_size() < want) grow(want);
        const std::size_t room = std::min(bytes_.room_size(), max_read);
        if (room == 0) return 0;
        const std::size_t got = source_.read(bytes_.room(), room);
        bytes_.commit(got);
        if (in_body_) {
            body_read_ += got;
            report();
        }
        return got;
    }

    void report() const {
        if (watch_ && watch_->body_progress) watch_->body_progress(body_read_, total_);
    }

private:
    // Moves the pending bytes down to offset to.
    void compact(std::size_t to) {
        const std::size_t n = pending();
        if (pos_ != to && n > 0) std::memmove(bytes_.data() + to, bytes_.data() + pos_, n);
        bytes_.truncate(to + n);
        scanned_ = scanned_ - pos_ + to;
        pos_ = to;
    }

    // Doubles, but never past the cap, so a flood is refused near the limit
    // rather than at twice it.
    void grow(std::size_t want) {
        const std::size_t needed = bytes_.size() + want;
        const std::size_t doubled = std::max(needed, bytes_.capacity() * 2);
        bytes_.reserve(std::min(doubled, std::max(cap_, bytes_.capacity())));
    }

    byte_source& source_;
    byte_buffer& bytes_;
    const observer* watch_;
    std::size_t pos_ = 0;      // first byte not taken
    std::size_t scanned_ = 0;  // searched for LF up to here
    std::size_t kept_ = 0;
    std::size_t cap_ = kNoLimit;
    bool in_body_ = false;
    std::uint64_t body_read_ = 0;
    std::optional<std::uint64_t> total_;
};

// The code between the first and second space, up to any "."; -1 when that
// is no decimal number that fits an int.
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
    if (code.empty()) return -1;
    const std::int64_t limit =
        negative ? -std::int64_t{std::numeric_limits<int>::min()} : std::numeric_limits<int>::max();
    std::int64_t value = 0;
    for (const char c : code) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > limit) return -1;
    }
    return static_cast<int>(negative ? -value : value);
}

// Status lines, header lines and trailer lines, counted against the limit.
class head_reader {
public:
    explicit head_reader(wire& in) : in_(in) {}

    std::string status_line() {
        auto text = in_.line();
        if (!text) throw connection_closed();
        return std::string(*text);
    }

    // An interim answer's status line counts against the header-line limit.
    void interim_answer_read() { count(); }

    // Header lines up to the empty line that ends them.
    std::vector<header_field> headers() {
        std::vector<header_field> result;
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

    wire& in_;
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
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            throw protocol_error("Invalid chunk size");
        value = value * 16 + d;
    }
    return value;
}

// Chunk data is moved down over the size lines before it, as it arrives;
// once a chunk's buffered bytes are used up, the rest of it is read in place.
std::size_t read_chunked(wire& in, head_reader& head, byte_buffer& bytes) {
    in.start_body(std::nullopt);
    // Room for the whole body and one read of what follows it.
    in.cap_at(kMaxBodyBytes + kMaxLineBytes + 2 + kReadSize);
    std::size_t body = 0;
    for (;;) {
        const auto size_line = in.line();
        if (!size_line) throw connection_closed();
        const std::uint64_t size = chunk_size(*size_line);
        if (size == 0) break;
        if (size > kMaxBodyBytes - body) too_large();
        auto left = static_cast<std::size_t>(size);
        for (;;) {
            const std::size_t n = std::min(left, in.pending());
            if (in.pos() != body) std::memmove(bytes.data() + body, bytes.data() + in.pos(), n);
            in.take(n);
            body += n;
            left -= n;
            in.keep_up_to(body);
            if (left == 0) break;
            if (in.fill() == 0) throw connection_closed();
        }
        if (!in.line()) throw connection_closed();  // the line end after the data
    }
    head.skip_trailers();
    in.report();
    return body;
}

std::size_t read_to_close(wire& in) {
    // One byte past the limit is read, to tell a body at the limit from one over it.
    in.cap_at(kMaxBodyBytes + 1);
    for (;;) {
        in.keep_up_to(in.pos() + in.pending());
        if (in.pending() > kMaxBodyBytes) too_large();
        if (in.fill() == 0) return in.pending();
    }
}

std::size_t read_counted(wire& in, std::uint64_t length, byte_buffer& bytes) {
    in.start_body(length);
    if (length > kMaxBodyBytes) {
        // Refused as too large once past the limit; a close before it still
        // leaves the body short of what was declared.
        read_to_close(in);
        throw connection_closed();
    }
    // Reserved, not touched: the memory is the register's word, the pages
    // only what it really sends.
    const auto wanted = static_cast<std::size_t>(length);
    bytes.reserve(wanted);
    in.cap_at(wanted);
    while (in.pending() < wanted) {
        in.keep_up_to(in.pending());
        // A body cut short is a broken answer, as a chunked one is.
        if (in.fill(wanted - in.pending()) == 0) throw connection_closed();
    }
    return wanted;
}

bool has_body(int status) {
    return !(status >= 100 && status < 200) && status != 204 && status != 304;
}

void report_head(const observer* watch, const answer_head& head) {
    if (watch && watch->head_received) watch->head_received(head);
}

}  // namespace

void answer::set_body(std::string_view body) {
    bytes.assign(body);
    body_size = body.size();
}

std::string_view answer::header_value(std::string_view name) const {
    for (const auto& h : headers)
        if (iequals_ascii(h.name, name)) return h.value;
    return {};
}

answer read_answer(byte_source& source, const observer* watch) {
    answer reply;
    wire in(source, reply.bytes, watch);
    head_reader head(in);
    for (;;) {
        reply.status_line = head.status_line();
        reply.status = status_code(reply.status_line);
        reply.headers = head.headers();
        report_head(watch, reply);
        if (reply.status != 100) break;
        head.interim_answer_read();
    }
    if (!has_body(reply.status)) {
        reply.bytes.truncate(0);
        return reply;
    }

    if (ifind_ascii(reply.header_value("Transfer-Encoding"), "chunked") != std::string_view::npos) {
        reply.body_size = read_chunked(in, head, reply.bytes);
    } else if (const auto length = parse_content_length(reply.header_value("Content-Length"))) {
        reply.body_size = read_counted(in, *length, reply.bytes);
    } else {
        in.start_body(std::nullopt);
        reply.body_size = read_to_close(in);
    }
    reply.bytes.truncate(reply.body_size);
    if (watch && watch->body_received) watch->body_received(reply.body());
    return reply;
}

}  // namespace orvo::detail
