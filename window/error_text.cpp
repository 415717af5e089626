#include "error_text.h"

#include <algorithm>

namespace {

constexpr int line_limit = 20;
constexpr qsizetype char_limit = 2000;

// Line breaks only ever shrink when shown, so this many characters of a
// message are enough to show its beginning.
constexpr qsizetype enough_to_cut = 2 * (char_limit + 1);

qsizetype shown_lines(QStringView text)
{
    const qsizetype breaks = text.count(u'\n');
    return text.isEmpty() || text.back() == u'\n' ? breaks : breaks + 1;
}

// The first line_limit lines (without the break after the last of them) and
// at most char_limit - 1 characters, whole surrogate pairs only.
QString beginning(QStringView text)
{
    qsizetype end = 0;
    for (int line = 0; line < line_limit && end < text.size(); ++line) {
        const qsizetype next_break = text.indexOf(u'\n', end);
        if (next_break < 0) {
            end = text.size();
            break;
        }
        end = line + 1 < line_limit ? next_break + 1 : next_break;
    }
    end = std::min(end, char_limit - 1);
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    return text.first(end).toString() + u'…';
}

}  // namespace

QString application_title(const QString& executable_path)
{
    const qsizetype slash = executable_path.lastIndexOf(u'/');
    QString name = executable_path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString with_period(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString display_lines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

message_part message_beginning(const QString& message)
{
    // A long message is never copied whole here: the box must open at once
    // even for a quoted body of many megabytes.
    if (message.size() > enough_to_cut)
        return {beginning(display_lines(message.first(enough_to_cut))), true};
    QString shown = display_lines(with_period(message));
    if (shown.size() <= char_limit && shown_lines(shown) <= line_limit)
        return {std::move(shown), false};
    return {beginning(shown), true};
}

QString box_copy_text(const QString& caption, const QString& text, const QString& button)
{
    const QString rule = QStringLiteral("---------------------------\n");
    return rule + caption + u'\n' + rule + text + u'\n' + rule + button + QStringLiteral("   \n") +
           rule;
}
