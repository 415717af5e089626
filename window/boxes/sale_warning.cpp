/*
 * Joins the fixed sale warning and the failure's message into one text, which the box then
 * shortens as a whole.
 */
#include "sale_warning.h"

#include <orvo/orvo.h>

#include <QString>

#include "error_box.h"

void warn_sale_may_be_registered(QWidget& owner, const QString& title, const orvo::error& failure) {
    const auto& warning = orvo::kUncertainSaleWarning;
    // The size goes with the pointer, so no terminating null is needed.
    error_box box(owner, title,
                  QString::fromUtf8(warning.data(), qsizetype(warning.size())) +
                      QStringLiteral("\n\n") + QString::fromStdString(failure.message()),
                  error_box::look::warning);
    box.setObjectName("sale_warning");
    box.exec();
}
