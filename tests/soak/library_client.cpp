/*
 * Runs one client's loop: draw a read or a sale, call the library under a time limit, pause,
 * repeat. Both go through run_call, which turns an answer or an orvo::error into an outcome and a
 * text. A read's result is dropped and only counted; a sale's goes into the ledger with the range
 * of rule sets it ran under. The random generator is the client's own, while the ledger and the
 * switcher are shared with other threads.
 */
#include "library_client.h"

#include <orvo/errors.h>
#include <orvo/orvo.h>

#include <functional>
#include <vector>

#include "client_draws.h"
#include "pause.h"
#include "stop_timer.h"

namespace orvo::soak {
namespace {

using orvo::text;

constexpr std::uint8_t kPrintWidth = 32;

// Surrogate pairs are joined first, then the code point is written in one to four bytes. U+0416
// gives D0 96: 0xC0 | 0x10 and 0x80 | 0x16.
std::string utf8(std::u16string_view in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        // The length is tested before in[i + 1] is read. D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600, and ++i steps over the second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
            in[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

using call = std::function<text(std::stop_token, const orvo::observer&)>;

struct call_end {
    outcome seen;
    std::string shown;
};

// What the caller learns: an answer and its status, or a failure that says
// whether the request went out.
call_end run_call(const call& request, std::chrono::milliseconds stop_after) {
    // Set by the observer during the call, which itself returns only the text; -1 means that no
    // head came.
    int status = -1;
    orvo::observer watch;
    watch.head_received = [&status](const orvo::answer_head& head) { status = head.status; };
    std::stop_source stop;
    const stop_timer limit(stop, stop_after);
    try {
        const text answer = request(stop.get_token(), watch);
        if (orvo::is_success(status)) return {outcome::acknowledged, utf8(answer)};
        return {outcome::failed, "answered " + std::to_string(status) + ": " + utf8(answer)};
    } catch (const orvo::error& e) {
        // A request that went out may have been registered although the call failed, so the sale
        // is flagged rather than counted as plainly failed.
        if (e.request_went_out()) return {outcome::flagged, e.message() + " (request went out)"};
        return {outcome::failed, e.message()};
    }
}

std::vector<call> reads(const register_target& target) {
    const text host = register_target::wide(target.host);
    const text port = register_target::wide(target.port);
    const text key = register_target::wide(target.key);
    // Each call copies host, port and key, since it outlives this function's locals.
    return {
        [=](std::stop_token s, const orvo::observer& w) {
            return orvo::check_state(host, port, key, s, w);
        },
        [=](std::stop_token s, const orvo::observer& w) {
            return orvo::get_items(host, port, key, s, w);
        },
        [=](std::stop_token s, const orvo::observer& w) {
            return orvo::get_shifts(host, port, key, s, w);
        },
        // The closed shift: its tables never grow, nor does what reading them costs.
        [=](std::stop_token s, const orvo::observer& w) {
            return orvo::get_shift_sales(host, port, u"1", key, s, w);
        },
        [=](std::stop_token s, const orvo::observer& w) {
            return orvo::get_shift_cheques(host, port, u"1", key, s, w);
        },
        [=](std::stop_token s, const orvo::observer& w) {
            return orvo::get_transaction(host, port, u"2", key, s, w);
        },
    };
}

// One sale, named apart from every other, with the rules it may have met.
sale_entry make_sale(int number, const register_target& target, sale_ledger& ledger,
                     const fault_switcher& faults, seeded_random& random) {
    const sale_draw draw = draw_sale(random);
    sale_entry sale = ledger.new_sale(client_kind::library, number);
    // target and draw are held by reference, which is enough because the call is run and dropped
    // within this function.
    const call request = [&target, &draw, print = register_target::wide(sale.print)](
                             std::stop_token s, const orvo::observer& w) {
        return orvo::sale(register_target::wide(target.host), register_target::wide(target.port),
                          register_target::wide(draw.sum), register_target::wide(draw.cash),
                          register_target::wide(draw.wrong_key ? "wrong" : target.key), print,
                          kPrintWidth, s, w);
    };
    // Read before the call, and rules_to after it, so that a switch during the request widens the
    // range: 4 before and 6 after name sets 4 to 6.
    sale.rules_from = faults.oldest_in_force();
    const call_end seen = run_call(request, draw_stop(random));
    sale.rules_to = faults.newest_in_force();
    sale.seen = seen.seen;
    sale.shown = shortened(seen.shown);
    return sale;
}

}  // namespace

void run_library_client(int number, const register_target& target, sale_ledger& ledger,
                        const fault_switcher& faults, std::uint64_t seed, std::stop_token end) {
    // Client 1 draws with 101, while the switcher uses 0 and command client 1 uses 201, so that
    // one seed gives each its own sequence.
    seeded_random random(seed, 100 + static_cast<std::uint64_t>(number));
    const std::vector<call> read_calls = reads(target);
    while (!end.stop_requested()) {
        // Every choice of this client comes from one generator in turn: a draw added or moved here
        // changes the later ones under the same seed.
        if (random.chance(0.4)) {
            run_call(random.pick(read_calls), draw_stop(random));
            ledger.count_read();
        } else {
            ledger.add(make_sale(number, target, ledger, faults, random));
        }
        pause_for(end, draw_pause(random));
    }
}

}  // namespace orvo::soak
