// The error box: how much of a message it shows (20 lines, 2,000 characters),
// the whole of it under Show Details, Ctrl+C, and U+0000 kept.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

#include "box_watcher.h"
#include "boxes/error_box.h"
#include "boxes/error_text.h"
#include "text_view/exact_text_edit.h"

namespace {

QString lines(int count, bool final_break = false) {
    QStringList numbered;
    for (int i = 1; i <= count; ++i) numbered << QString("line %1").arg(i);
    return numbered.join('\n') + (final_break ? "\n" : "");
}

QString shown_text(error_box& box) { return box.findChild<QTextEdit*>("message")->toPlainText(); }

// Finds the button by its label, which changes while the details are open, so get the pointer
// before the first click. Null when the box offers no details.
QPushButton* details_button(error_box& box) {
    for (auto* button : box.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral(u"Show Details…")) return button;
    return nullptr;
}

// Made from a QChar because a literal "\0" would be read as an empty C string.
const QString nul = QString(QChar(0));

}  // namespace

class error_box_test : public QObject {
    Q_OBJECT

private slots:
    void shown_data();
    void shown();
    void shown_from_both_ends();
    void fits_and_details_data();
    void fits_and_details();
    void copies_whole();
};

// Numbered lines from first to last, joined by line breaks.
QString lines_from(int first, int last) {
    QStringList numbered;
    for (int i = first; i <= last; ++i) numbered << QString("line %1").arg(i);
    return numbered.join('\n');
}

// The expected texts follow from two limits, 20 lines and 2,000 characters, with "…" and an added
// period counted in. A message that ends in neither a period nor a line break gets a period.
void error_box_test::shown_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    const QString x = "x", y = "y";
    QTest::newRow("20 lines whole") << lines(20) << lines(20) + ".";
    // The end takes the last 5 lines; "…" joins the 16th line to them.
    QTest::newRow("21 lines cut") << lines(21) << lines(16) + u'…' + lines_from(17, 21) + ".";
    QTest::newRow("20 lines, each ended, whole") << lines(20, true) << lines(20, true);
    QTest::newRow("21 lines, each ended, cut")
        << lines(21, true) << lines(16) + u'…' + lines_from(17, 21) + "\n";
    // The beginning's 16 lines and the end's 5 share the line with "…", which makes 20.
    QTest::newRow("100 lines cut") << lines(100) << lines(16) + u'…' + lines_from(96, 100) + ".";
    QTest::newRow("CR LF is one break") << lines(20).replace("\n", "\r\n") + "\r\n"
                                        << lines(20, true);
    // Here the end is a single line, 499 letters and the period, so the beginning may keep all 20
    // lines and the end joins the last of them.
    QTest::newRow("long last line: the end is its last 500 characters")
        << lines(20) + "\n" + QString(600, 'z') << lines(20) + u'…' + QString(499, 'z') + ".";
    QTest::newRow("2,000 characters whole") << x.repeated(1999) + "." << x.repeated(1999) + ".";
    // 1,499 characters, "…", then the last 500 with the period: exactly 2,000.
    QTest::newRow("2,001 characters cut")
        << x.repeated(2000) + "." << x.repeated(1499) + u'…' + x.repeated(499) + ".";
    // The limit applies after the period is added, so a message of 2,000 characters is already too
    // long.
    QTest::newRow("the period makes 2,001")
        << x.repeated(2000) << x.repeated(1499) + u'…' + x.repeated(499) + ".";
    // The closing words with their period take 31 characters, which leaves 469 of the end's 500
    // for the body.
    QTest::newRow("closing words of a quoted body kept")
        << "'" + QString(3000, 'a') + "' is not a valid integer value"
        << "'" + QString(1498, 'a') + u'…' + QString(469, 'a') + "' is not a valid integer value.";
    // The 1,499th unit would be the emoji's first half. It is dropped, leaving 1,498 and a total
    // of 1,999.
    QTest::newRow("no half of a surrogate pair ends the beginning")
        << x.repeated(1498) + QStringLiteral(u"😀") + y.repeated(600)
        << x.repeated(1498) + u'…' + y.repeated(499) + ".";
    // The last 500 units would start with the emoji's second half. Without it the end has 499, and
    // the beginning takes the freed place: 1,500 + 1 + 499 is 2,000.
    QTest::newRow("no half of a surrogate pair starts the end")
        << x.repeated(2000) + QStringLiteral(u"😀") + y.repeated(498)
        << x.repeated(1500) + u'…' + y.repeated(498) + ".";
    QTest::newRow("many megabytes")
        << QString(8 << 20, 'y') << y.repeated(1499) + u'…' + y.repeated(499) + ".";
    QTest::newRow("U+0000 whole") << "a" + nul + "b"
                                  << "a" + nul + "b.";
}

void error_box_test::shown() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(message_shown(message).text, shown);
    // Works because no row's message contains "…" itself; a row that did would need a column of
    // its own for the flag.
    QCOMPARE(message_shown(message).cut, shown.contains(u'…'));
    QVERIFY(shown.size() <= 2000);
}

// A message too long to decode whole comes as its first and last characters.
void error_box_test::shown_from_both_ends() {
    const QString head = "'" + QString(5000, 'h');
    const QString tail = QString(5000, 't') + "' is not a valid integer value";
    // The same split as for one whole message: 1,499 from the head, and 500 from the tail with its
    // period.
    QCOMPARE(message_shown(head, tail).text, "'" + QString(1498, 'h') + u'…' + QString(469, 't') +
                                                 "' is not a valid integer value.");
    QVERIFY(message_shown(head, tail).cut);
}

// Each row is over one of the limits, since the test needs a cut message and its details button.
void error_box_test::fits_and_details_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("short_lines");  // each fits a line of the box
    QTest::newRow("1 MB in lines")
        << QString("<p>a line of an error page</p>\n").repeated(34'000) << true;
    QTest::newRow("one word of 1 MB") << QString(1'000'000, 'w') << false;
    QTest::newRow("CR LF and lone CR kept") << lines(30).replace("\n", "\r\n") + "\r" + "x" << true;
    QTest::newRow("U+0000 in a long message") << QString(3000, 'z') + nul + "end" << false;
}

void error_box_test::fits_and_details() {
    QFETCH(QString, message);
    QFETCH(bool, short_lines);
    QWidget owner;
    owner.show();
    error_box box(owner, "Caption", message);
    box.show();
    // Sizes, positions and line layouts can be trusted only once the window is really on the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(inside_screen(box));
    const QTextBlock first = box.findChild<QTextEdit*>("message")->document()->firstBlock();
    // A first paragraph laid out in more than one line was wrapped, as the single long word must
    // be.
    QCOMPARE(first.layout()->lineCount() == 1, short_lines);
    // The beginning, "…", and the end as displayed.
    const QString displayed = display_lines(with_period(message));
    const QStringList parts = shown_text(box).split(u'…');
    QCOMPARE(parts.size(), 2);
    QVERIFY(displayed.startsWith(parts[0]));
    QVERIFY(displayed.endsWith(parts[1]));
    // Any text ends with an empty one, so without this the check above could pass with no end
    // shown.
    QVERIFY(!parts[1].isEmpty());
    // The details view may not exist before it is asked for, so a huge message is not laid out in
    // full just to open the box.
    QVERIFY(!box.findChild<QPlainTextEdit*>("details"));

    QPushButton* toggle = details_button(box);
    QVERIFY(toggle);
    toggle->click();
    auto* details = box.findChild<exact_text_edit*>("details");
    QVERIFY(details && details->isVisible());
    // Compared with the message itself, not its displayed form: CR LF, a lone CR and U+0000 must
    // survive both the view and the clipboard.
    QCOMPARE(details->text(), with_period(message));
    details->selectAll();
    details->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), with_period(message));
    // Checked again because opening the details makes the box larger.
    QVERIFY(inside_screen(box));

    toggle->click();
    QVERIFY(!details->isVisible());
    QCOMPARE(toggle->text(), QStringLiteral(u"Show Details…"));
}

void error_box_test::copies_whole() {
    // More than 20 lines, so copying only the shown part would fail the comparison, as would
    // changing the CR LF breaks or stopping at U+0000.
    const QString message = lines(30).replace("\n", "\r\n") + "\r\n" + nul + "last";
    QWidget owner;
    owner.show();
    error_box box(owner, "Caption", message);
    box.show();
    // Waits for active, not just exposed: until then there may be no focus widget to send the key
    // to.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             "---------------------------\nCaption\n---------------------------\n" + message +
                 ".\n---------------------------\nOK   \n---------------------------\n");
}

QTEST_MAIN(error_box_test)
#include "error_box_test.moc"
