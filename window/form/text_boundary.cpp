#include "text_boundary.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

std::u16string to_u16(const QString& text) { return text.toStdU16String(); }

QString to_qstring(const std::u16string& text) { return QString::fromStdU16String(text); }

std::u16string text_of(const QLineEdit& edit) { return to_u16(edit.text()); }

QString lines_text(const QPlainTextEdit& edit) {
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps
    // them and marks each break by a paragraph or (Shift+Enter) line separator.
    QString text = edit.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

std::u16string text_of(const QPlainTextEdit& edit) { return to_u16(lines_text(edit)); }
