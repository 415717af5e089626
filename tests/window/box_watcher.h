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
    bool warning_icon = false;
    QDialogButtonBox::StandardButtons buttons;
    int button_count = 0;
    QWidget* parent = nullptr;
    bool modal = false;
    bool busy_cursor = false;
    bool inside_screen = false;
};

inline bool shows_icon(error_box& box, QStyle::StandardPixmap kind) {
    auto* icon = box.findChild<QLabel*>("icon");
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const QPixmap expected = box.style()
                                 ->standardIcon(kind, nullptr, &box)
                                 .pixmap(QSize(size, size), box.devicePixelRatio());
    return icon && icon->pixmap().toImage() == expected.toImage();
}

inline bool inside_screen(QWidget& box) {
    return box.screen()->availableGeometry().contains(box.frameGeometry());
}

// The error boxes, or the sale warnings (an error box with a warning icon,
// named "sale_warning").
enum class box_kind { errors, sale_warnings };

class box_watcher : public QObject {
public:
    explicit box_watcher(std::function<void(error_box&)> look = {},
                         box_kind kind = box_kind::errors)
        : look_(std::move(look)), kind_(kind) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &box_watcher::poll);
        timer_.start();
    }

    const QList<seen_box>& boxes() const { return boxes_; }

private:
    void poll() {
        auto* box = qobject_cast<error_box*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || looking_) return;
        const bool warning = box->objectName() == "sale_warning";
        if (warning != (kind_ == box_kind::sale_warnings)) return;
        auto* buttons = box->findChild<QDialogButtonBox*>("buttons");
        boxes_.append({box->windowTitle(), box->findChild<QTextEdit*>("message")->toPlainText(),
                       shows_icon(*box, QStyle::SP_MessageBoxCritical),
                       shows_icon(*box, QStyle::SP_MessageBoxWarning), buttons->standardButtons(),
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
    box_kind kind_;
    bool looking_ = false;
    QTimer timer_;
    QList<seen_box> boxes_;
};

struct warning_watcher : box_watcher {
    warning_watcher() : box_watcher({}, box_kind::sale_warnings) {}
};
