// Shown over the response box while a request takes long: what the window
// waits for, for how long, how much of the answer came, and that Esc cancels.
// It lies over the box's text, inside its frame and beside its scroll bar, and
// moves or resizes no control of the design.
#pragma once

#include <QFrame>

#include <chrono>

#include "request_progress.h"

class QLabel;
class QProgressBar;

class waiting_panel : public QFrame {
public:
    // Covers host; target is the register's host and port as typed.
    waiting_panel(QWidget& host, const QString& target);

    void show_progress(std::chrono::milliseconds elapsed, const request_progress& progress);

private:
    QLabel* elapsed_;
    QLabel* answer_;
    QProgressBar* share_;
};
