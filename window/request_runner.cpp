/*
 * Runs one request at a time on a thread of its own and brings its outcome back to the window's
 * thread. start() blocks input and launches the worker, whose last act is to queue finish();
 * meanwhile tick() shows the progress that the worker records. finish() takes the waiting state
 * down before it shows the answer or reports the failure.
 */
#include "request_runner.h"

#include <orvo/errors.h>

#include <chrono>

#include "error_report.h"

namespace {

constexpr std::chrono::milliseconds show_waiting_after{500};
constexpr std::chrono::milliseconds tick_interval{100};

// The type of a stored exception shows only when it is thrown again, so it is rethrown and caught
// here.
bool is_cancelled(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const orvo::cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

request_runner::request_runner(QWidget& window, QWidget& panel_host, show_answer show)
    : window_(window), panel_host_(panel_host), show_(std::move(show))
{
    ticker_.setInterval(tick_interval);
    connect(&ticker_, &QTimer::timeout, this, &request_runner::tick);
}

request_runner::~request_runner()
{
    // The worker uses this object, so it must have ended before the members go. A finish() still
    // queued is dropped with the object.
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void request_runner::start(const QString& target, call request)
{
    // The worker stays joinable until finish() joins it, even after its call has returned, so this
    // also covers an outcome still waiting in the queue.
    if (worker_.joinable())
        return;
    target_ = target;
    progress_ = std::make_shared<request_progress>();
    block_ = std::make_unique<input_block>([this] { worker_.request_stop(); });
    elapsed_.start();
    ticker_.start();
    // The worker holds its own share of the progress, which the observer's callbacks write to.
    worker_ = std::jthread([this, request = std::move(request),
                            progress = progress_](std::stop_token stop) {
        outcome result;
        try {
            result.answer = request(stop, progress->observer());
        } catch (...) {
            result.failure = std::current_exception();
        }
        // Queued, since widgets may be touched on the window's thread only.
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)]() mutable { finish(std::move(result)); },
            Qt::QueuedConnection);
    });
}

void request_runner::tick()
{
    const std::chrono::milliseconds elapsed{elapsed_.elapsed()};
    if (elapsed < show_waiting_after)
        return;
    if (!panel_) {
        panel_ = std::make_unique<waiting_panel>(panel_host_, target_);
        panel_->show();
    }
    panel_->show_progress(elapsed, *progress_);
}

void request_runner::finish(outcome result)
{
    // An answer that came in full is shown even when Esc came too late to
    // stop it: the register has acted on the request.
    const bool stopped = worker_.get_stop_token().stop_requested();
    // Posting this call was the worker's last step, so the join hardly waits.
    worker_.join();
    worker_ = {};
    ticker_.stop();
    panel_.reset();
    // Input must be free again before an error box opens, or the box could not be answered.
    block_.reset();
    progress_.reset();

    if (result.answer) {
        show_(*result.answer);
        return;
    }
    if (stopped || is_cancelled(result.failure))
        return;
    try {
        std::rethrow_exception(result.failure);
    } catch (const std::exception& failure) {
        report_error(window_, failure);
    }
}
