// charset:NAME: the body in another charset, through ICU, said in Content-Type.
#include <unicode/ucnv.h>

#include <stdexcept>
#include <string>

#include "faults/fault.h"
#include "faults/rule_arguments.h"

namespace orvo::standin {
namespace {

bool known_charset(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    ucnv_close(converter);
    return U_SUCCESS(status);
}

// Characters the charset lacks become its substitution character.
std::string from_utf8(std::string_view utf8, const std::string& charset) {
    std::string out(utf8.size() * 4 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n =
        ucnv_convert(charset.c_str(), "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                     utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot convert the answer to " + charset);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

class charset final : public fault {
public:
    explicit charset(std::string name) : name_(std::move(name)) {}
    void change(answer& a) const override {
        a.body = from_utf8(a.body, name_);
        const std::string type = a.content_type.substr(0, a.content_type.find(';'));
        a.content_type = (type.empty() ? "text/plain" : type) + "; charset=" + name_;
    }

private:
    std::string name_;
};

std::shared_ptr<const fault> make(std::string_view rule, std::optional<std::string_view> arg) {
    const std::string name(*arg);
    if (name.empty() || !known_charset(name)) bad_rule(rule, "ICU knows no charset '" + name + "'");
    return std::make_shared<charset>(name);
}

}  // namespace

extern const fault_kind charset_kind{"charset", fault_kind::argument::required, &make};

}  // namespace orvo::standin
