#include "records/journal.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <orvo/common/usage_error.h>

#include "state/clock_text.h"
#include "state/json_text.h"

namespace orvo::standin {

using common::usage_error;

std::string journal_object(const exchange_record& r) {
    std::string out = "{\"time\":" + json_string(utc_time(r.time)) +
                      ",\"peer\":" + json_string(r.peer) + ",\"method\":" + json_string(r.method) +
                      ",\"path\":" + json_string(r.target) + ",\"fields\":[";
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
        if (i) out += ',';
        out += '[';
        append_json_string(out, r.fields[i].name);
        out += ',';
        append_json_string(out, r.fields[i].name == "key" ? "***" : r.fields[i].value);
        out += ']';
    }
    out += "],\"status\":" + (r.status ? std::to_string(*r.status) : "null") +
           ",\"bytes\":" + std::to_string(r.bytes) +
           ",\"fault\":" + (r.fault.empty() ? "null" : json_string(r.fault)) +
           ",\"code\":" + (r.code ? json_string(*r.code) : "null") + ",\"key\":\"" +
           key_text(r.key) + "\",\"duration\":" + seconds_text(r.duration);
    if (r.recording) out += ",\"recording\":" + json_string(*r.recording);
    return out + "}";
}

journal::journal(const std::string& path)
    : file_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600)) {
    if (!file_) throw usage_error("--journal: cannot open '" + path + "': " + std::strerror(errno));
}

void journal::write(const exchange_record& record) {
    // One write per line: O_APPEND keeps lines whole even beside other writers.
    const std::string line = journal_object(record) + "\n";
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(file_.get(), rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // a full disk costs the journal, never the exchange
            if (!failed_)
                std::fprintf(stderr, "orvo-register: cannot write the journal: %s\n",
                             std::strerror(errno));
            failed_ = true;
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace orvo::standin
