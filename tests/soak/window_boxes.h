// Reads and closes the boxes a request of the window opens, as a user does
// who reads one and presses OK: the error box and the sale's warning. It
// polls from a timer, so the window needs no hooks.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

namespace orvo::soak {

struct seen_box {
    bool sale_warning = false;  // the warning that the register may have registered a sale
    QString text;
};

class window_boxes : public QObject {
public:
    window_boxes();

    const QList<seen_box>& seen() const { return seen_; }
    bool any_open() const;

private:
    void poll();

    QTimer timer_;
    QList<seen_box> seen_;
};

}  // namespace orvo::soak
