// Reads and closes the modal message boxes that a click opens. It polls from
// a timer armed before the click, so the window needs no test hooks.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTimer>

struct seen_box {
    QString title;
    QString text;
    Qt::TextFormat text_format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int button_count = 0;
    QWidget* parent = nullptr;
    bool modal = false;
    bool busy_cursor = false;
};

class box_watcher : public QObject {
public:
    box_watcher()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &box_watcher::poll);
        timer_.start();
    }

    const QList<seen_box>& boxes() const { return boxes_; }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxes_.append({box->windowTitle(), box->text(), box->textFormat(), box->icon(), box->standardButtons(),
                       int(box->buttons().size()), box->parentWidget(), box->isModal(),
                       QApplication::overrideCursor() != nullptr});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer timer_;
    QList<seen_box> boxes_;
};
