#include "error_report.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <exception>

#include "busy_cursor.h"
#include "error_text.h"

namespace {

// A label shows CR as a stray glyph; CR LF and CR become plain line breaks.
QString display_lines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void report(QWidget& owner, const QString& message)
{
    QMessageBox box(QMessageBox::Critical,
                    application_title(QCoreApplication::applicationFilePath()),
                    display_lines(with_period(message)), QMessageBox::Ok, &owner);
    // A message may quote a register's body; it must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void run_handler(QWidget& owner, const std::function<void()>& handler)
{
    try {
        // Scoped to the try block: the cursor is back before the box shows.
        const busy_cursor busy;
        handler();
    } catch (const std::exception& e) {
        report(owner, QString::fromUtf8(e.what()));
    }
}
