#include "recording/recorder.h"

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include "recording/register_call.h"

namespace orvo::standin {
namespace {

answer failure(unsigned status, const std::string& url, const std::string& why) {
    return {status,
            "text/plain; charset=utf-8",
            "Forwarding to " + url + " failed: " + why + "\n",
            {},
            {}};
}

// A message's line breaks as one blank each, for a note on one line.
std::string one_line(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return out;
}

std::string duration_text(std::chrono::steady_clock::duration d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

recorder::recorder(boost::asio::any_io_executor io, std::string url, recorded_answers into,
                   std::size_t workers, std::chrono::steady_clock::duration limit)
    : url_(std::move(url)),
      limit_(limit),
      into_(std::move(into)),
      pool_(std::move(io), workers, limit) {}

void recorder::forward(std::string path, std::vector<std::u16string> fields,
                       std::function<void(forward_outcome)> done) {
    pool_.submit([this, path = std::move(path), fields = std::move(fields), done = std::move(done)](
                     std::stop_token stop) mutable -> blocking_pool::completion {
        return [out = outcome(path, fields, stop), done = std::move(done)]() mutable {
            done(std::move(out));
        };
    });
}

forward_outcome recorder::outcome(const std::string& path,
                                  const std::vector<std::u16string>& fields,
                                  std::stop_token stop) const {
    const std::string url = url_ + path;
    const std::string late = "no whole answer within " + duration_text(limit_);
    answer reply;
    try {
        // A request whose time passed while it waited in line is not sent.
        if (stop.stop_requested()) throw orvo::cancelled();
        reply = ask_register(std::u16string(url.begin(), url.end()), fields, stop);
    } catch (const orvo::cancelled&) {
        return {failure(504, url, late), "forwarding failed: " + late};
    } catch (const orvo::error& e) {
        return {failure(502, url, e.message()), "forwarding failed: " + one_line(e.message())};
    } catch (const std::exception& e) {
        return {failure(502, url, e.what()), "forwarding failed: " + one_line(e.what())};
    }
    if (!orvo::is_success(static_cast<int>(reply.status)))
        return {std::move(reply), "forwarded, not saved"};
    try {
        into_.save(path, reply);
    } catch (const std::exception& e) {
        return {std::move(reply), "forwarded, not saved: " + one_line(e.what())};
    }
    return {std::move(reply), "forwarded, saved"};
}

}  // namespace orvo::standin
