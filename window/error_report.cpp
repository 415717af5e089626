/*
 * Turns an exception into text and blocks in a modal box until the user closes it.
 */
#include "error_report.h"

#include <orvo/errors.h>

#include <QCoreApplication>
#include <QString>

#include "error_box.h"
#include "error_text.h"

namespace {

QString message_of(const std::exception& failure)
{
    // Casting the pointer yields null for other exception types, where a reference cast would
    // throw.
    if (const auto* error = dynamic_cast<const orvo::error*>(&failure))
        return QString::fromStdString(error->message());
    return QString::fromUtf8(failure.what());
}

}  // namespace

void report_error(QWidget& owner, const std::exception& failure)
{
    error_box box(owner, application_title(QCoreApplication::applicationFilePath()),
                  message_of(failure));
    box.exec();
}
