// Texts of the error box.
#pragma once

#include <QString>

// The executable's file name without folder, cut at the first ".", every
// character after the first in lower case.
QString application_title(const QString& executable_path);

// The title of a box about a request: the application's title and the
// address it tried ("127.0.0.1:8080"), so that the message keeps its text.
QString request_box_title(const QString& tried);

// Appends "." unless the message is empty or ends with a character at or
// below "." in code order (".", ",", "-", ")", quotes, space, line breaks).
QString with_period(const QString& message);

// CR LF and lone CR as plain line breaks: a text view would show CR as a
// stray glyph.
QString display_lines(QString text);

// What the box itself shows of a message (period and line breaks as
// displayed): the whole of it up to 20 lines and 2,000 characters, else its
// beginning, "…" and its end (at most 5 lines and 500 characters of it),
// together within both limits. A line break at the very end starts no new
// line.
struct message_part {
    QString text;
    bool cut = false;
};
message_part message_shown(const QString& message);
// The same for a message too long to decode whole, known by its first and
// last characters, at least as many of each as message_shown takes.
message_part message_shown(const QString& head, const QString& tail);

// This many bytes of a UTF-8 message decode to more characters than its
// beginning or its end can show (at most three bytes make one), so they are
// all that message_shown needs of each end of a longer one.
constexpr qsizetype utf8_enough_to_cut = 3 * (2 * (2000 + 1) + 1);

// What Ctrl+C in the box copies: caption, message and button between dashed
// lines, as the message boxes of the desktop the console was first made for.
QString box_copy_text(const QString& caption, const QString& text, const QString& button);
