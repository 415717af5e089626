// The response box's text: given, read, copied and edited exactly, whatever
// the length of its lines.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <memory>

#include "text_view/exact_text_edit.h"
#include "text_view/response_box.h"
#include "text_view/text_pieces.h"

namespace {

// Drives an exact_text_edit with key presses, its context menu and document cursors, and compares
// what it gives back with the QString it was given. A line longer than n is held as several
// blocks, so a block boundary is either a real line break or a mere cut that the text knows
// nothing of; most of the work here is telling the two apart. shown_box supplies a fresh box,
// select and put_caret place the cursor, and the copy helpers read through the clipboard.
// Positions are document positions, where a cut or a break of any kind takes one place.
constexpr qsizetype n = max_piece_length;
constexpr qsizetype search = cut_search_length;

const QString pair = QStringLiteral(u"\U0001F600");  // one character, two UTF-16 units

// Has no comma, blank or surrogate, so a line of it offers no better cutting place and is cut at
// exactly n. A shorter result is the beginning of a longer one: letters(n + 3) starts with
// letters(n), which the expected results below rely on.
QString letters(qsizetype count) {
    const QString cycle = QStringLiteral(u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяabcdefghij");
    QString out;
    out.reserve(count);
    while (out.size() < count) out += cycle.left(count - out.size());
    return out;
}

// A long line of compact JSON, Cyrillic and ASCII mixed.
QString json_line(qsizetype at_least) {
    // The record holds commas and blanks, so the cuts in such a line fall at places sought near
    // the limit and not at a fixed length.
    const QString record = QStringLiteral(u"{\"name\":\"Хлеб ржаной, 500 г\",\"price\":4500}");
    QString out = "[";
    while (out.size() < at_least) out += record + ",";
    // The last record follows the loop's comma, so the array is well formed even for at_least 0.
    // The result is always longer than asked for; compare with the string itself, not with the
    // number.
    return out + record + "]";
}

// Gives 2 * count UTF-16 units, so pairs(3 * n) is 6 * n units long.
QString pairs(qsizetype count) { return pair.repeated(count); }

// The text a box holds, through the clipboard as the user copies it.
QString copied_by_keys(exact_text_edit& box) {
    // Without this a copy that did nothing would leave the previous text in place and could pass
    // for a good one.
    QApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

QString copied_by_menu(exact_text_edit& box) {
    QApplication::clipboard()->clear();
    // The caller owns the menu Qt builds here, hence the unique_ptr. The copy action is found by
    // its object name, which does not change with the interface language.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    for (QAction* action : menu->actions())
        if (action->objectName() == "edit-copy") action->trigger();
    return QApplication::clipboard()->text();
}

// from becomes the anchor and to the caret; equal values leave a bare caret, which is how
// put_caret uses it.
void select(exact_text_edit& box, int from, int to) {
    QTextCursor cursor(box.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
}

void put_caret(exact_text_edit& box, int at) { select(box, at, at); }

// The position of the start of the first block that begins at a cut.
int first_cut(const exact_text_edit& box) { return box.document()->firstBlock().next().position(); }

// QTextBlock::length counts the separator that ends the block, so one is taken off to get the
// characters.
int first_block_length(const exact_text_edit& box) {
    return box.document()->firstBlock().length() - 1;
}

// Declared ahead of its body because the _data slots inside the class call it.
void add_texts();

}  // namespace

// Qt Test calls a slot's _data partner first and then runs the slot once for each row. The three
// tests that share add_texts try the same texts in reading, copying and showing.
class exact_text_test : public QObject {
    Q_OBJECT

private slots:
    void round_trip_data() { add_texts(); }
    void round_trip();
    void copied_whole_data() { add_texts(); }
    void copied_whole();
    void response_equal_rule_data() { add_texts(); }
    void response_equal_rule();
    void cut_lengths_data();
    void cut_lengths();
    void selection_across_cut_copied();
    void edits_across_cut_data();
    void edits_across_cut();
    void deletion_keeps_the_break_before_it_data();
    void deletion_keeps_the_break_before_it();
    void paste_keeps_its_breaks();
    void read_only_copies_exactly();

private:
    exact_text_edit* shown_box(const QString& text);
    // Owns the box that shown_box returned last. The next call destroys it, so a pointer from an
    // earlier call must not be kept.
    std::unique_ptr<exact_text_edit> box_;
};

exact_text_edit* exact_text_test::shown_box(const QString& text) {
    box_ = std::make_unique<exact_text_edit>();
    box_->resize(300, 80);
    box_->show();
    box_->set_text(text);
    return box_.get();
}

namespace {

// Texts every reading, copying and showing is tried with.
void add_texts() {
    QTest::addColumn<QString>("text");
    // Longer than three full pieces, so it is held in at least four blocks.
    const QString line = json_line(3 * n + 17);
    QTest::newRow("empty") << QString();
    QTest::newRow("one short line") << QStringLiteral(u"ok");
    QTest::newRow("one long line") << line;
    QTest::newRow("long lines, CR LF") << line + "\r\n" + line + "\r\n";
    QTest::newRow("long lines, LF") << line + "\n" + line + "\n" + line;
    // The letters between the breaks show which one was altered. U+FDD0 and U+FDD1 are the marks
    // Qt's text documents use for frames, and they count as breaks here too.
    QTest::newRow("every break once") << "a\rb\nc\r\nd" + QString(QChar::ParagraphSeparator) + "e" +
                                             QChar(0xFDD0) + "f" + QChar(0xFDD1) + "g";
    // QPlainTextEdit::toPlainText would turn the line separator into a newline and the no-break
    // space into a blank; these rows demand the characters themselves.
    QTest::newRow("kept as characters")
        << QStringLiteral(u"a\u2028b\u00A0c\td") + QChar(u'\0') + "e";
    // Four breaks in a row: CR LF, LF, CR, CR LF. The lone CR must not be merged with the pair
    // that follows it.
    QTest::newRow("only breaks") << QStringLiteral("\r\n\n\r\r\n");
    QTest::newRow("CR at a cut, LF after") << letters(n) + "\r\n" + letters(n);
    // Pairs start at even places here and at odd places in the next row, so whether n is odd or
    // even, one of the two rows has a pair lying across place n.
    QTest::newRow("pairs, even") << pairs(3 * n);
    QTest::newRow("pairs after one letter") << "a" + pairs(3 * n);
    QTest::newRow("pairs after a comma out of reach") << letters(n - search - 2) + "," + pairs(n);
}

}  // namespace

void exact_text_test::round_trip() {
    QFETCH(QString, text);
    exact_text_edit* box = shown_box(text);
    QCOMPARE(box->text(), text);
    QVERIFY(box->has_text(text));
    QVERIFY(!box->has_text(text + "x"));
    QVERIFY(!box->has_text("x" + text));
    // Chopping an empty text gives the same empty text, which the box rightly holds, so that row
    // is left out.
    if (!text.isEmpty()) QVERIFY(!box->has_text(text.chopped(1)));
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        QVERIFY(block.length() - 1 <= n);
        const QString inside = block.text();
        if (!inside.isEmpty()) {
            // A low surrogate at the front or a high one at the back would mean that a cut went
            // through a pair. Empty blocks are skipped because they have no front or back.
            QVERIFY(!inside.front().isLowSurrogate());
            QVERIFY(!inside.back().isHighSurrogate());
        }
    }
}

void exact_text_test::copied_whole() {
    QFETCH(QString, text);
    exact_text_edit* box = shown_box(text);
    box->selectAll();
    QCOMPARE(copied_by_keys(*box), text);
    QCOMPARE(copied_by_menu(*box), text);
}

void exact_text_test::response_equal_rule() {
    QFETCH(QString, text);
    exact_text_edit* box = shown_box(QString());
    show_response(*box, text.toStdU16String());
    QCOMPARE(box->text(), text);

    // The same text again leaves the box alone: the selection stays.
    select(*box, 0, int(box->document()->characterCount() - 1));
    // The whole text is selected by now; characterCount includes the final separator, which the
    // cursor cannot pass, hence the 1 taken off above.
    const QTextCursor before = box->textCursor();
    show_response(*box, text.toStdU16String());
    QCOMPARE(box->textCursor(), before);

    // Any other text replaces it, line ends included.
    QString other = text;
    // Picks the nearest different text: CR LF becomes LF where there is any, and otherwise a CR LF
    // is added, so "ok" becomes "ok\r\n". A comparison blind to the kind of break would wrongly
    // keep the old text.
    other.replace("\r\n", "\n");
    if (other == text) other += "\r\n";
    show_response(*box, other.toStdU16String());
    QCOMPARE(box->text(), other);
    QVERIFY(!box->textCursor().hasSelection());
}

void exact_text_test::cut_lengths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("first");

    // Counts blocks, so cuts and real breaks add up alike, and gives the first block's length
    // without its separator.
    QTest::newRow("full piece") << letters(n) << 1 << int(n);
    QTest::newRow("one over") << letters(n + 1) << 2 << int(n);
    QTest::newRow("two full pieces") << letters(2 * n) << 2 << int(n);
    QTest::newRow("two and one over") << letters(2 * n + 1) << 3 << int(n);
    // The break comes right after a full piece: it ends the line by itself, and no cut and no
    // empty block may be added.
    QTest::newRow("line break does not count") << letters(n) + "\r\n" + letters(n) << 2 << int(n);
    QTest::newRow("comma last in reach") << letters(n - 1) + "," + letters(10) << 2 << int(n);
    // The cut goes after the comma, so a comma at place n - search gives a first piece of n -
    // search + 1. Places n - search to n - 1 are in reach; the next row steps one place outside
    // and falls back to n.
    QTest::newRow("comma first in reach")
        << letters(n - search) + "," + letters(search + 10) << 2 << int(n - search + 1);
    QTest::newRow("comma out of reach")
        << letters(n - search - 1) + "," + letters(search + 10) << 2 << int(n);
    QTest::newRow("space first in reach")
        << letters(n - search) + " " + letters(search + 10) << 2 << int(n - search + 1);
    QTest::newRow("space out of reach")
        << letters(n - search - 1) + " " + letters(search + 10) << 2 << int(n);
    // The commas stand at n - 10 and n - 4; the later one wins and the cut after it gives n - 3.
    QTest::newRow("last of two commas in reach")
        << letters(n - 10) + "," + letters(5) + "," + letters(20) << 2 << int(n - 3);
    QTest::newRow("comma beyond a full piece") << letters(n) + "," + letters(10) << 2 << int(n);
    // The pair takes places n - 1 and n, so cutting at n would split it; the piece gives up one
    // unit instead.
    QTest::newRow("pair across the cut") << letters(n - 1) + pair + "a" << 2 << int(n - 1);
    QTest::newRow("pair ending at the cut") << letters(n - 2) + pair + "a" << 2 << int(n);
    QTest::newRow("pair starting at the cut") << letters(n) + pair << 2 << int(n);
    QTest::newRow("pair filling the piece") << letters(n - 2) + pair << 1 << int(n);
}

void exact_text_test::cut_lengths() {
    QFETCH(QString, text);
    QFETCH(int, blocks);
    QFETCH(int, first);
    exact_text_edit* box = shown_box(text);
    QCOMPARE(box->document()->blockCount(), blocks);
    QCOMPARE(first_block_length(*box), first);
    QCOMPARE(box->text(), text);
}

void exact_text_test::selection_across_cut_copied() {
    const QString text = letters(n + 100) + "\r\n" + letters(10);
    exact_text_edit* box = shown_box(text);
    const int cut = first_cut(*box);
    // The n characters of the first piece and one place for its separator, though the text has no
    // character there.
    QCOMPARE(cut, n + 1);
    // From 3 before the cut to 2 after it: five characters, no break.
    select(*box, cut - 4, cut + 2);
    // cut - 4 is place n - 3: three characters, the separator and two more make six places but
    // five copied characters.
    QCOMPARE(copied_by_keys(*box), text.mid(n - 3, 5));
    // Over the cut and the real line break.
    const QTextBlock second = box->document()->firstBlock().next();
    select(*box, cut + 98, second.next().position() + 1);
    // The last two letters of the second piece, then one document place that yields the two
    // characters CR LF, then one letter: five in all.
    QCOMPARE(copied_by_menu(*box), text.mid(n + 98, 5));
}

void exact_text_test::edits_across_cut_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("result");

    const QString a = letters(n);
    // Starts with letters that differ from the start of the cycle, so a loss or a doubling beside
    // the cut shows in the result.
    const QString b = QStringLiteral(u"Жb") + letters(n / 2);
    QTest::newRow("Backspace after the cut") << "backspace" << a.chopped(1) + b;
    QTest::newRow("Delete before the cut") << "delete" << a + b.mid(1);
    // The first piece is one unbroken word, so the whole of it goes, although the caret stands at
    // the start of another block.
    QTest::newRow("Ctrl+Backspace after the cut") << "word backspace" << QString() + b;
    // Enter typed at a cut must make a real CR LF out of a boundary that stood for nothing.
    QTest::newRow("Enter at the cut") << "enter" << a + "\r\n" + b;
    QTest::newRow("Shift+Enter at the cut") << "shift enter" << a + "\r\n" + b;
    QTest::newRow("typing at the cut") << "type" << a + "xy" + b;
    QTest::newRow("selection over the cut replaced")
        << "replace selection" << a.chopped(2) + "z" + b.mid(2);
    QTest::newRow("selection over the cut cut out") << "cut selection" << a.chopped(2) + b.mid(2);
    QTest::newRow("Enter, then Backspace") << "enter backspace" << a + b;
}

void exact_text_test::edits_across_cut() {
    QFETCH(QString, edit);
    QFETCH(QString, result);
    // Has to stay equal to a + b in edits_across_cut_data, since the expected results are built
    // from those.
    const QString text = letters(n) + QStringLiteral(u"Жb") + letters(n / 2);
    exact_text_edit* box = shown_box(text);
    box->setFocus();
    const int cut = first_cut(*box);
    QCOMPARE(cut, n + 1);

    if (edit == "backspace") {
        put_caret(*box, cut);
        QTest::keyClick(box, Qt::Key_Backspace);
    } else if (edit == "delete") {
        put_caret(*box, cut - 1);
        QTest::keyClick(box, Qt::Key_Delete);
    } else if (edit == "word backspace") {
        put_caret(*box, cut);
        QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
    } else if (edit == "enter") {
        put_caret(*box, cut);
        QTest::keyClick(box, Qt::Key_Return);
    } else if (edit == "shift enter") {
        put_caret(*box, cut - 1);
        QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    } else if (edit == "type") {
        put_caret(*box, cut - 1);
        QTest::keyClicks(box, "x");
        // The x moved everything after it by one place, so the spot between x and the rest is now
        // cut + 1.
        put_caret(*box, cut + 1);
        QTest::keyClicks(box, "y");
    } else if (edit == "replace selection") {
        select(*box, cut - 3, cut + 2);
        QTest::keyClicks(box, "z");
    } else if (edit == "cut selection") {
        select(*box, cut - 3, cut + 2);
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text.mid(n - 2, 4));
    } else if (edit == "enter backspace") {
        put_caret(*box, cut);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    QCOMPARE(box->text(), result);

    // Undo gives the text back exactly, cut and all; redo the edit.
    while (box->document()->isUndoAvailable()) box->undo();
    // Undo runs until nothing is left, so loading the text must not be an undo step itself;
    // otherwise this would go back past it.
    QCOMPARE(box->text(), text);
    while (box->document()->isRedoAvailable()) box->redo();
    QCOMPARE(box->text(), result);
}

void exact_text_test::deletion_keeps_the_break_before_it_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("result");

    // Document positions: each block separator counts one.
    QTest::newRow("a line and its LF, after CR LF") << "x\r\nline\nend" << 2 << 7 << "x\r\nend";
    // In "x\r\nend" the CR LF is the one place from 1 to 2, and removing it joins the lines.
    QTest::newRow("a CR LF itself") << "x\r\nend" << 1 << 2 << "xend";
    // The empty line's own LF goes; the CR LF before it must stay CR LF and not take over the kind
    // of the deleted one. The next row has the kinds the other way round.
    QTest::newRow("an empty line's LF, after CR LF") << "x\r\n\nend" << 2 << 3 << "x\r\nend";
    QTest::newRow("an empty line's CR LF, after LF") << "x\n\r\nend" << 2 << 3 << "x\nend";
    // The second piece starts at n + 1 and has three letters, so its LF ends at n + 5. What stays
    // before "end" is a cut, which must not turn into a break.
    QTest::newRow("a piece and the LF after it")
        << letters(n + 3) + "\nend" << int(n + 1) << int(n + 5) << letters(n) + "end";
    QTest::newRow("a line and the cut after it")
        << "x\n" + letters(n + 3) << 2 << int(n + 3) << "x\n" + letters(n + 3).mid(n);
}

void exact_text_test::deletion_keeps_the_break_before_it() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, result);
    exact_text_edit* box = shown_box(text);
    box->setFocus();
    select(*box, from, to);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), result);
    // A single undo has to bring back both the text and the kinds of its breaks.
    box->undo();
    QCOMPARE(box->text(), text);
}

void exact_text_test::paste_keeps_its_breaks() {
    const QString text = letters(n) + letters(10);
    exact_text_edit* box = shown_box(text);
    box->setFocus();
    const QString pasted = "p\r\nq\nr\rs" + json_line(2 * n) + "\n";
    QApplication::clipboard()->setText(pasted);
    // Three letters into the second piece, so the pasted text lands inside a piece that begins at
    // a cut.
    put_caret(*box, first_cut(*box) + 3);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    const QString expected = letters(n) + letters(3) + pasted + letters(10).mid(3);
    QCOMPARE(box->text(), expected);
    // The paste, with all its breaks and long lines, counts as one undo step.
    box->undo();
    QCOMPARE(box->text(), text);
}

void exact_text_test::read_only_copies_exactly() {
    const QString text = json_line(2 * n) + "\r\n" + json_line(n) + "\n";
    exact_text_edit* box = shown_box(text);
    box->setReadOnly(true);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(copied_by_keys(*box), text);
    // Everything is still selected here, so a key that got through would wipe the text.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), text);
}

QTEST_MAIN(exact_text_test)
#include "exact_text_test.moc"
