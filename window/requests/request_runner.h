// Runs the window's requests off its thread, one at a time. While one runs
// the window keeps painting and answering the desktop but takes no input;
// Esc cancels; after half a second a panel shows what it waits for. The last
// step, showing the answer or the failure's box (its title naming the
// address tried), is done on the window's thread. A cancelled request
// changes nothing, but for a sale whose request had gone out (wholly or in
// part) before it failed or was stopped: the previous answer is dropped and
// a warning says it may have been registered.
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

    // window owns the error box; the waiting panel lies over panel_host.
    request_runner(QWidget& window, QWidget& panel_host, show_answer show);
    // Stops a running request and waits for it to end, which takes a moment.
    ~request_runner() override;
    request_runner(const request_runner&) = delete;
    request_runner& operator=(const request_runner&) = delete;

    // target names the register ("127.0.0.1:8080"). Ignored while a request
    // runs. A request that may_register (a sale) warns when it fails or is
    // stopped once it went out.
    void start(const QString& target, call request, bool may_register = false);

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
    bool may_register_ = false;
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
