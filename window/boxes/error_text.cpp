#include "error_text.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int line_limit = 20;
constexpr qsizetype char_limit = 2000;

// Line breaks only ever shrink when shown, so this many characters of a
// message are enough to show its beginning.
constexpr qsizetype enough_to_cut = 2 * (char_limit + 1);

qsizetype shown_lines(QStringView text) {
    const qsizetype breaks = text.count(u'\n');
    return text.isEmpty() || text.back() == u'\n' ? breaks : breaks + 1;
}

// The end of a cut message takes at most this much of what the box shows;
// the beginning takes the rest.
constexpr int end_line_limit = 5;
constexpr qsizetype end_char_limit = 500;

// The first lines lines (without the break after the last of them) and at
// most chars characters, whole surrogate pairs only.
QStringView beginning(QStringView text, int lines, qsizetype chars) {
    qsizetype end = 0;
    for (int line = 0; line < lines && end < text.size(); ++line) {
        const qsizetype next_break = text.indexOf(u'\n', end);
        if (next_break < 0) {
            end = text.size();
            break;
        }
        end = line + 1 < lines ? next_break + 1 : next_break;
    }
    end = std::min(end, chars);
    if (end > 0 && text[end - 1].isHighSurrogate()) --end;
    return text.first(end);
}

// The last end_line_limit lines and end_char_limit characters, whole
// surrogate pairs only.
QStringView ending(QStringView text) {
    qsizetype start = std::max<qsizetype>(0, text.size() - end_char_limit);
    if (start > 0 && text[start].isLowSurrogate()) ++start;
    QStringView end = text.sliced(start);
    while (shown_lines(end) > end_line_limit) end = end.sliced(end.indexOf(u'\n') + 1);
    return end;
}

// The beginning, "…" and the end, within both limits: "…" ends a line of the
// beginning, and the end's first line goes on from there.
message_part cut(QStringView head, QStringView tail) {
    const QStringView end = ending(tail);
    const int end_lines = std::max<int>(1, int(shown_lines(end)));
    const QStringView begin =
        beginning(head, line_limit + 1 - end_lines, char_limit - 1 - end.size());
    return {begin.toString() + u'…' + end.toString(), true};
}

}  // namespace

QString application_title(const QString& executable_path) {
    const qsizetype slash = executable_path.lastIndexOf(u'/');
    QString name = executable_path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString request_box_title(const QString& tried) {
    return application_title(QCoreApplication::applicationFilePath()) + QStringLiteral(" - ") +
           tried;
}

QString with_period(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.') return message + u'.';
    return message;
}

QString display_lines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

message_part message_shown(const QString& message) {
    // A long message is never copied whole here: the box must open at once
    // even for a quoted body of many megabytes.
    if (message.size() > enough_to_cut)
        return message_shown(message.first(enough_to_cut), message.last(enough_to_cut));
    QString shown = display_lines(with_period(message));
    if (shown.size() <= char_limit && shown_lines(shown) <= line_limit)
        return {std::move(shown), false};
    return cut(shown, shown);
}

message_part message_shown(const QString& head, const QString& tail) {
    return cut(display_lines(head), display_lines(with_period(tail)));
}

QString box_copy_text(const QString& caption, const QString& text, const QString& button) {
    const QString rule = QStringLiteral("---------------------------\n");
    return rule + caption + u'\n' + rule + text + u'\n' + rule + button + QStringLiteral("   \n") +
           rule;
}
