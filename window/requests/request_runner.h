// Runs the window's requests off its thread, one at a time. While one runs
// the window keeps painting and answering the desktop but takes no input;
// Esc cancels; after half a second a panel shows what it waits for. The last
// step, showing the answer or the error box, is done on the window's thread;
// a cancelled request changes nothing, but what its caller asks for when the
// request had gone out (wholly or in part) before the stop.
#pragma once

#include <orvo/orvo.h>

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "input_block.h"
#include "request_progress.h"
#include "waiting_panel.h"
#include "worker_thread.h"

class QWidget;

class request_runner : public QObject {
public:
    using call = std::function<orvo::text(std::stop_token, const orvo::observer&)>;
    using show_answer = std::function<void(const orvo::text&)>;
    using cancelled_after_sending = std::function<void()>;

    // window owns the error box; the waiting panel lies over panel_host.
    request_runner(QWidget& window, QWidget& panel_host, show_answer show);
    // Stops a running request and waits for it to end, which takes a moment.
    ~request_runner() override;
    request_runner(const request_runner&) = delete;
    request_runner& operator=(const request_runner&) = delete;

    // target names the register, host and port as typed. Ignored while a
    // request runs. after_sent runs, on the window's thread, when Esc stopped
    // the request after any byte of it had gone out.
    void start(const QString& target, call request, cancelled_after_sending after_sent = {});

private:
    struct outcome {
        std::optional<orvo::text> answer;
        std::exception_ptr failure;
    };

    struct handover;

    void tick();
    void finish(outcome result);

    QWidget& window_;
    QWidget& panel_host_;
    show_answer show_;
    cancelled_after_sending after_sent_;
    QString target_;
    QTimer ticker_;
    QElapsedTimer elapsed_;
    std::shared_ptr<request_progress> progress_;
    std::unique_ptr<waiting_panel> panel_;
    std::unique_ptr<input_block> block_;
    std::stop_source stop_;
    bool running_ = false;
    worker_thread worker_;
};
