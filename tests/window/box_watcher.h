// Reads and closes the error boxes that a request opens. It polls from a
// timer armed before the click, so the window needs no test hooks; look, when
// given, runs on each box before it is closed.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

#include <functional>

#include "boxes/error_box.h"

struct seen_box {
    QString title;
    QString text;  // as the box shows it
    bool error_icon = false;
    QDialogButtonBox::StandardButtons buttons;
    int button_count = 0;
    QWidget* parent = nullptr;
    bool modal = false;
    bool busy_cursor = false;
    bool inside_screen = false;
};

inline bool shows_error_icon(error_box& box) {
    auto* icon = box.findChild<QLabel*>("icon");
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const QPixmap expected = box.style()
                                 ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box)
                                 .pixmap(QSize(size, size), box.devicePixelRatio());
    return icon && icon->pixmap().toImage() == expected.toImage();
}

inline bool inside_screen(QWidget& box) {
    return box.screen()->availableGeometry().contains(box.frameGeometry());
}

class box_watcher : public QObject {
public:
    explicit box_watcher(std::function<void(error_box&)> look = {}) : look_(std::move(look)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &box_watcher::poll);
        timer_.start();
    }

    const QList<seen_box>& boxes() const { return boxes_; }

private:
    void poll() {
        auto* box = qobject_cast<error_box*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || looking_) return;
        auto* buttons = box->findChild<QDialogButtonBox*>("buttons");
        boxes_.append({box->windowTitle(), box->findChild<QTextEdit*>("message")->toPlainText(),
                       shows_error_icon(*box), buttons->standardButtons(),
                       int(buttons->buttons().size()), box->parentWidget(), box->isModal(),
                       QApplication::overrideCursor() != nullptr, inside_screen(*box)});
        if (look_) {
            looking_ = true;
            look_(*box);
            looking_ = false;
        }
        buttons->button(QDialogButtonBox::Ok)->click();
    }

    std::function<void(error_box&)> look_;
    bool looking_ = false;
    QTimer timer_;
    QList<seen_box> boxes_;
};

// The same for the window's message boxes (a warning, not an error).
struct seen_message_box {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int button_count = 0;
    QWidget* parent = nullptr;
    bool modal = false;
};

class message_box_watcher : public QObject {
public:
    message_box_watcher() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &message_box_watcher::poll);
        timer_.start();
    }

    const QList<seen_message_box>& boxes() const { return boxes_; }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        boxes_.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                       int(box->buttons().size()), box->parentWidget(), box->isModal()});
        box->button(QMessageBox::Ok)->click();
    }

    QTimer timer_;
    QList<seen_message_box> boxes_;
};
