// Driving the real window in a test: its controls by name, aiming it at a
// fake register, waiting for a request to end, the parts of a recorded one.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <QtTest>

#include <string>

#include "fake_register.h"

template <class T = QWidget>
T* control(QWidget& form, const QString& name) {
    return form.findChild<T*>(name);
}

// Shows the form, active, so that focus and keys behave as for a user.
inline bool show_active(QWidget& form) {
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

// Never click while the window holds its default address.
inline void aim_at(QWidget& form, const std::u16string& port) {
    control<QLineEdit>(form, "orvo_ip")->setText("127.0.0.1");
    control<QLineEdit>(form, "orvo_port")->setText(QString::fromStdU16String(port));
}

inline void aim_at(QWidget& form, const orvo::test::fake_register& reg) {
    aim_at(form, reg.port_text());
}

// The busy cursor shows exactly while a request runs.
inline bool request_running() { return QApplication::overrideCursor() != nullptr; }

// Runs the event loop until the request in flight, with its box if any, is
// over.
inline bool request_ended() {
    return QTest::qWaitFor([] { return !request_running(); }, 10000);
}

// Runs every event posted so far, those that a request's end would post too.
inline bool events_flushed() {
    bool flushed = false;
    QMetaObject::invokeMethod(
        qApp, [&flushed] { flushed = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&flushed] { return flushed; }, 10000);
}

inline QByteArray request_line(const std::string& request) {
    const QByteArray bytes = QByteArray::fromStdString(request);
    return bytes.left(bytes.indexOf("\r\n"));
}

inline QByteArray request_body(const std::string& request) {
    const QByteArray bytes = QByteArray::fromStdString(request);
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : bytes.mid(end + 4);
}
