#include "sale_warning.h"

#include <orvo/orvo.h>

#include <QCoreApplication>
#include <QMessageBox>

#include "error_text.h"

void warn_sale_may_be_registered(QWidget& owner) {
    const QString caption = application_title(QCoreApplication::applicationFilePath());
    const auto& warning = orvo::kSaleCancelledWarning;
    QMessageBox box(QMessageBox::Warning, caption,
                    QString::fromUtf8(warning.data(), qsizetype(warning.size())), QMessageBox::Ok,
                    &owner);
    box.setObjectName("sale_warning");
    box.exec();
}
