/*
 * Writes an answer as header lines, an empty line and the raw body, and reads such a file back.
 * Reading takes lines from head_reader until the empty one, checks each as it comes, and then
 * takes whatever is left as the body. Anything malformed ends in bad_answer_file, on reading with
 * the file's name and the number of the last line taken. Only status, type and body are written;
 * an answer's further headers and its code are not.
 */
#include "state/answer_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace orvo::standin {
namespace {

// The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and so as
// controls where char is signed.
bool is_control(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; }

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is defined only for unsigned char values and EOF, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Three digits in the range, a reason phrase after a blank allowed and dropped.
std::optional<unsigned> status_in(std::string_view value) {
    // Without a blank find gives npos and the whole value is taken; "404 Not Found" leaves "404".
    const std::string_view digits = value.substr(0, value.find(' '));
    unsigned status = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
    // The length test turns away "0200", which would parse as 200; the end test turns away "20x",
    // where parsing stops early.
    if (digits.size() != 3 || ec != std::errc{} || end != digits.data() + digits.size() ||
        status < kLowestFileStatus || status > kHighestFileStatus)
        return std::nullopt;
    return status;
}

class head_reader {
public:
    head_reader(std::string_view bytes, std::string_view name) : rest_(bytes), name_(name) {}

    // The next line without its end; nothing when the file ends first.
    std::optional<std::string_view> line() {
        const auto lf = rest_.find('\n');
        // A last line without its line feed counts as missing, and number_ stays at the line
        // before it.
        if (lf == rest_.npos) return std::nullopt;
        std::string_view text = rest_.substr(0, lf);
        if (text.ends_with('\r')) text.remove_suffix(1);
        rest_.remove_prefix(lf + 1);
        ++number_;
        return text;
    }
    std::string_view rest() const { return rest_; }

    [[noreturn]] void fail(const std::string& why) const {
        throw bad_answer_file("'" + std::string(name_) + "', line " + std::to_string(number_) +
                              ": " + why);
    }

private:
    // Both are views: the file's bytes and its name must outlive the reader, and so must the lines
    // it hands out.
    std::string_view rest_;
    std::string_view name_;
    unsigned number_ = 0;
};

}  // namespace

std::string answer_file_text(const answer& a) {
    // A line feed in the type would end its header line early, and what follows would be read back
    // as another header or as the body.
    if (std::any_of(a.content_type.begin(), a.content_type.end(), is_control))
        throw bad_answer_file("a Content-Type with a control character cannot be kept");
    std::string out = "Status: " + std::to_string(a.status) + "\n";
    if (!a.content_type.empty()) out += "Content-Type: " + a.content_type + "\n";
    return out + "\n" + a.body;
}

answer read_answer_file(std::string_view bytes, std::string_view name) {
    head_reader head(bytes, name);
    std::optional<unsigned> status;
    std::optional<std::string> content_type;
    for (;;) {
        const std::optional<std::string_view> line = head.line();
        if (!line) head.fail("the file ends before the empty line that ends its headers");
        if (line->empty()) break;
        const auto colon = line->find(':');
        const std::string_view field = line->substr(0, colon);
        const std::string_view value = colon == line->npos ? "" : trimmed(line->substr(colon + 1));
        if (colon == line->npos) head.fail("'" + std::string(*line) + "' is no header line");
        // The carriage return of a CR LF end is already gone here, so one found in the value
        // stands inside the line and is refused.
        if (std::any_of(value.begin(), value.end(), is_control))
            head.fail("a control character in the value of " + std::string(field));
        if (same_name(field, "Status")) {
            // The optional tells a header already seen from one still absent, so a repeat is
            // refused even when it has the same value.
            if (status) head.fail("a second Status");
            status = status_in(value);
            if (!status)
                head.fail("Status '" + std::string(value) + "' is no status from " +
                          std::to_string(kLowestFileStatus) + " to " +
                          std::to_string(kHighestFileStatus));
        } else if (same_name(field, "Content-Type")) {
            if (content_type) head.fail("a second Content-Type");
            content_type = std::string(value);
        } else {
            head.fail("'" + std::string(field) + "' is neither Status nor Content-Type");
        }
    }
    // The reader now stands just past the empty line, so the body keeps its own line ends and may
    // be empty.
    answer a{status.value_or(200), content_type.value_or(""), std::string(head.rest()), {}, {}};
    if (a.status == 400) a.code = a.body;  // a refusal kept by hand
    return a;
}

}  // namespace orvo::standin
