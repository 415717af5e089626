#include "error_report.h"

#include <orvo/errors.h>

#include <QCoreApplication>
#include <QString>

#include <string_view>

#include "error_box.h"
#include "error_text.h"

void report_error(QWidget& owner, const QString& caption, const std::exception& failure) {
    const auto* error = dynamic_cast<const orvo::error*>(&failure);
    if (!error) {
        error_box box(owner, caption, QString::fromUtf8(failure.what()));
        box.exec();
        return;
    }
    const std::string& message = error->message();
    if (qsizetype(message.size()) <= utf8_enough_to_cut) {
        error_box box(owner, caption, QString::fromStdString(message));
        box.exec();
        return;
    }
    // A quoted body of many megabytes: the box opens on its beginning and
    // end and decodes the whole only when asked for it. A copy of the error
    // shares its message.
    std::string_view tail = std::string_view(message).substr(message.size() - utf8_enough_to_cut);
    // Starts on a character: the bytes that go on one before it are dropped.
    while (!tail.empty() && (static_cast<unsigned char>(tail.front()) & 0xC0) == 0x80)
        tail.remove_prefix(1);
    error_box box(owner, caption, QString::fromUtf8(message.data(), utf8_enough_to_cut),
                  QString::fromUtf8(tail.data(), qsizetype(tail.size())),
                  [kept = *error] { return QString::fromStdString(kept.message()); });
    box.exec();
}

void report_message(QWidget& owner, const QString& message) {
    error_box box(owner, application_title(QCoreApplication::applicationFilePath()), message);
    box.exec();
}
