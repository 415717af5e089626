/*
 * Turns an exchange record into JSON and appends it to the journal file. journal_object builds the
 * text without a line end, and write adds the newline. A failure to open reaches the caller as
 * usage_error; a file_failure on append is told once and goes no further.
 */
#include "records/journal.h"

#include <orvo/common/usage_error.h>

#include "platform/standard_streams.h"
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
        // Only the exact name "key" is masked, case included; the name itself still goes out.
        append_json_string(out, r.fields[i].name == "key" ? "***" : r.fields[i].value);
        out += ']';
    }
    out += "],\"status\":" + (r.status ? std::to_string(*r.status) : "null") +
           ",\"bytes\":" + std::to_string(r.bytes) +
           ",\"fault\":" + (r.fault.empty() ? "null" : json_string(r.fault)) +
           ",\"code\":" + (r.code ? json_string(*r.code) : "null") + ",\"key\":\"" +
           key_text(r.key) + "\",\"duration\":" + seconds_text(r.duration);
    // Left out when absent, unlike status, fault and code, which are then null.
    if (r.recording) out += ",\"recording\":" + json_string(*r.recording);
    return out + "}";
}

namespace {

// file_ is built before the constructor's body runs, so turning the failure into usage_error takes
// a function of its own.
append_file opened(const std::string& path) {
    try {
        return append_file(path);
    } catch (const file_failure& e) {
        throw usage_error("--journal: cannot open '" + path + "': " + e.what());
    }
}

}  // namespace

journal::journal(const std::string& path) : file_(opened(path)) {}

void journal::write(const exchange_record& record) {
    // One write per line keeps lines whole even beside other writers.
    try {
        file_.append(journal_object(record) + "\n");
    } catch (const file_failure& e) {  // a full disk costs the journal, never the exchange
        // failed_ is never set back: later records are still tried, but their failures stay
        // silent.
        if (!failed_)
            write_error("orvo-register: cannot write the journal: " + std::string(e.what()) + "\n");
        failed_ = true;
    }
}

}  // namespace orvo::standin
