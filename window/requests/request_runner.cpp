#include "request_runner.h"

#include <orvo/errors.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "boxes/error_report.h"
#include "boxes/error_text.h"
#include "boxes/sale_warning.h"

namespace {

constexpr std::chrono::milliseconds show_waiting_after{500};
// A register on the local network often answers within a millisecond or two.
// Waiting that long for it on the window's thread shows its answer without a
// round through the event loop, and is far too short for anyone to notice.
constexpr std::chrono::milliseconds quick_answer{2};
constexpr std::chrono::milliseconds tick_interval{100};

}  // namespace

// Where the worker leaves a request's outcome: for the window's thread while
// it still waits for a quick answer, else posted to it.
struct request_runner::handover {
    enum : int { waiting, posted, taken };
    std::atomic<int> state{waiting};
    outcome result;
};

request_runner::request_runner(QWidget& window, QWidget& panel_host, show_answer show)
    : window_(window), panel_host_(panel_host), show_(std::move(show)) {
    ticker_.setInterval(tick_interval);
    connect(&ticker_, &QTimer::timeout, this, &request_runner::tick);
}

request_runner::~request_runner() {
    // While every member is still whole: the request's last act is to post
    // its end here, which is dropped with this object.
    stop_.request_stop();
    worker_.stop();
}

void request_runner::start(const QString& target, call request, bool may_register) {
    if (running_) return;
    running_ = true;
    target_ = target;
    may_register_ = may_register;
    stop_ = std::stop_source();
    progress_ = std::make_shared<request_progress>();
    const auto outcome_of = std::make_shared<handover>();
    worker_.run([this, request = std::move(request), progress = progress_, stop = stop_.get_token(),
                 outcome_of] {
        try {
            outcome_of->result.answer = request(stop, progress->observer());
        } catch (...) {
            outcome_of->result.failure = std::current_exception();
        }
        int expected = handover::waiting;
        if (outcome_of->state.compare_exchange_strong(expected, handover::taken)) return;
        QMetaObject::invokeMethod(
            this, [this, outcome_of] { finish(std::move(outcome_of->result)); },
            Qt::QueuedConnection);
    });
    // Set up while the worker asks the register: no event is handled before
    // this returns, so none can slip past the block.
    block_ = std::make_unique<input_block>([this] { stop_.request_stop(); });
    elapsed_.start();
    ticker_.start();

    const auto deadline = std::chrono::steady_clock::now() + quick_answer;
    while (outcome_of->state == handover::waiting && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    int expected = handover::waiting;
    if (!outcome_of->state.compare_exchange_strong(expected, handover::posted))
        finish(std::move(outcome_of->result));
}

void request_runner::tick() {
    const std::chrono::milliseconds elapsed{elapsed_.elapsed()};
    if (elapsed < show_waiting_after) return;
    if (!panel_) {
        panel_ = std::make_unique<waiting_panel>(panel_host_, target_);
        panel_->show();
    }
    panel_->show_progress(elapsed, *progress_);
}

void request_runner::finish(outcome result) {
    // An answer that came in full is shown even when Esc came too late to
    // stop it: the register has acted on the request.
    const bool stopped = stop_.stop_requested();
    running_ = false;
    ticker_.stop();
    panel_.reset();
    block_.reset();
    progress_.reset();

    if (result.answer) {
        show_(*result.answer);
        return;
    }
    const QString title = request_box_title(target_);
    try {
        std::rethrow_exception(result.failure);
    } catch (const orvo::error& failure) {
        if (may_register_ && failure.request_went_out()) {
            // The previous answer must not pass for this one's.
            show_({});
            warn_sale_may_be_registered(window_, title, failure);
        } else if (!stopped && !dynamic_cast<const orvo::cancelled*>(&failure)) {
            report_error(window_, title, failure);
        }
    } catch (const std::exception& failure) {
        if (!stopped) report_error(window_, title, failure);
    }
}
