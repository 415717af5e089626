#include "dispatch/dispatch.h"

#include <chrono>
#include <optional>
#include <string>

#include <orvo/errors.h>

#include "dispatch/control_paths.h"
#include "recording/register_call.h"
#include "session/wire_answer.h"
#include "state/api_paths.h"
#include "state/refusal_codes.h"

namespace orvo::standin {
namespace {

std::string endpoint_text(const boost::asio::ip::tcp::endpoint& at) {
    const std::string address = at.address().to_string();
    return (at.address().is_v6() ? "[" + address + "]" : address) + ":" + std::to_string(at.port());
}

class routed_exchange final : public exchange {
public:
    routed_exchange(stand_in& parts, const boost::asio::ip::tcp::endpoint& peer)
        : parts_(parts), peer_(peer.address()) {
        record_.peer = endpoint_text(peer);
    }

    void answer(const request& r, std::function<void(delivery)> reply) override {
        begin();
        std::optional<standin::answer> a;
        try {
            a = make_answer(r);
        } catch (const orvo::error&) {  // a form that does not decode
            a = refusal(code::bad_request);
        } catch (const std::exception&) {
            a = status_page(500);
        }
        if (!a) return forward(std::move(reply));
        send(std::move(*a), reply);
    }

    delivery refuse(const request& r) override {
        begin();
        record_.method = r.method;
        record_.target = r.target;
        status_ = 400;
        code_ = code::bad_request;
        return ordinary_delivery(refusal(code::bad_request));
    }

    void ended(std::uint64_t bytes) override {
        registration_.reset();
        record_.duration = std::chrono::steady_clock::now() - start_;
        record_.bytes = bytes;
        // A status is told only once some of its answer went out.
        if (bytes > 0 && status_) {
            record_.status = status_;
            record_.code = code_;
        }
        parts_.records.ended(record_, !control_);
    }

private:
    void begin() {
        record_.time = std::chrono::system_clock::now();
        start_ = std::chrono::steady_clock::now();
    }

    key_check key_given() const {
        const std::string* key = field(record_.fields, "key");
        if (!key) return key_check::missing;
        return parts_.service.accepts_key(*key) ? key_check::matched : key_check::wrong;
    }

    // Nothing when the register is to answer: forward_path_ and
    // forward_fields_ then hold what goes to it.
    std::optional<standin::answer> make_answer(const request& r) {
        record_.method = r.method;
        record_.target = r.target;
        control_ = is_control_request(record_.target, peer_);
        record_.fields = orvo::detail::decode_form(r.body);
        record_.key = key_given();
        if (control_) {
            control_parts control{parts_.faults, parts_.records.requests(), parts_.service};
            return control_answer(record_.method, record_.target, record_.fields, control);
        }

        const std::optional<route> found = find_route(record_.target);
        const std::string path = found ? found->path : std::string(bare_path(record_.target));
        if (const std::optional<fault_rule> rule = parts_.faults.choose(path)) {
            fault_ = rule->behaviour;  // kept: the rules may change while this answer waits
            record_.fault = rule->text();
        }
        if (fault_)
            if (std::optional<standin::answer> instead = fault_->instead()) {
                note("not forwarded");
                return *instead;
            }
        if (parts_.recording && found && record_.method == "POST" &&
            found->what != orvo::operation::sale) {
            forward_fields_ = console_fields(record_.fields);
            if (!forward_fields_) {
                note("not forwarded: a field is not UTF-8");
                return refusal(code::bad_request);
            }
            forward_path_ = found->path;
            if (record_.key != key_check::missing) record_.key = key_check::forwarded;
            return std::nullopt;
        }
        // A sale would be registered and printed: the stand-in answers it itself.
        note(found && found->what == orvo::operation::sale ? "not forwarded: a sale"
                                                           : "not forwarded");

        api_result result = parts_.service.respond({record_.method, found, record_.fields});
        registration_ = std::move(result.registration);
        record_.receipt = std::move(result.receipt);
        if (fault_) fault_->change(result.reply);
        return std::move(result.reply);
    }

    // The register's answer comes on the io thread; the callback holds the
    // session, and so this exchange, until then.
    void forward(std::function<void(delivery)> reply) {
        parts_.recording->forward(std::move(forward_path_), std::move(*forward_fields_),
                                  [this, reply = std::move(reply)](forward_outcome out) {
                                      pass_on(std::move(out), reply);
                                  });
    }

    void pass_on(forward_outcome out, const std::function<void(delivery)>& reply) {
        record_.recording = std::move(out.note);
        try {
            if (fault_) fault_->change(out.reply);
        } catch (const std::exception&) {
            out.reply = status_page(500);
        }
        send(std::move(out.reply), reply);
    }

    void send(standin::answer a, const std::function<void(delivery)>& reply) {
        status_ = a.status;
        code_ = a.code;
        delivery d = fault_ ? fault_->deliver(std::move(a)) : ordinary_delivery(std::move(a));
        if (d.end != delivery::ending::close) status_.reset();  // no status line goes out
        reply(std::move(d));
    }

    // How a request fared while recording, for its line.
    void note(std::string text) {
        if (parts_.recording) record_.recording = std::move(text);
    }

    stand_in& parts_;
    boost::asio::ip::address peer_;
    exchange_record record_;
    std::shared_ptr<const fault> fault_;
    std::optional<register_state::registration> registration_;
    std::chrono::steady_clock::time_point start_;
    std::optional<unsigned> status_;  // of the delivery's status line
    std::optional<std::string> code_;
    bool control_ = false;
    std::string forward_path_;
    std::optional<std::vector<std::u16string>> forward_fields_;
};

}  // namespace

std::unique_ptr<exchange> dispatch::open(const boost::asio::ip::tcp::endpoint& peer) {
    return std::make_unique<routed_exchange>(parts_, peer);
}

}  // namespace orvo::standin
