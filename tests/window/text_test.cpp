// Texts at the window's edges: the error box's caption and period, and the
// text a multi-line edit hands to the register client.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include "boxes/error_text.h"
#include "form/text_boundary.h"

class text_test : public QObject {
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void period_data();
    void period();
    void lines_data();
    void lines();
    void typed_lines();
};

// The first letter keeps its case and the rest goes to lower case: ORVO-Console gives
// Orvo-console, while orvo-console stays as it is.
void text_test::title_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/orvo-console"
                           << "orvo-console";
    QTest::newRow("case") << "/opt/ORVO-Console"
                          << "Orvo-console";
    // A cut at the last dot would leave Orvo.console.
    QTest::newRow("first dot cuts") << "/x/Orvo.Console.exe"
                                    << "Orvo";
    // The folder has to go before the cut at the dot, or the dot in a.b would end the title.
    QTest::newRow("dot in folder") << "/a.b/Console"
                                   << "Console";
    QTest::newRow("no folder") << "TEST"
                               << "Test";
    // Nothing stands before the dot, so the title is empty.
    QTest::newRow("leading dot") << "/x/.hidden"
                                 << "";
    QTest::newRow("non-ASCII") << u"/x/ЖУРНАЛ"_qs << u"Журнал"_qs;
}

void text_test::title() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(application_title(path), title);
}

// The rows follow one rule: a period is added when the last character's code is above 46, that of
// the period itself. Empty text has no last character and stays empty.
void text_test::period_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letter") << "Connection Closed Gracefully"
                            << "Connection Closed Gracefully.";
    QTest::newRow("period") << "Max line length exceeded."
                            << "Max line length exceeded.";
    // The comma is 44 and the hyphen 45, both below 46, so nothing is added.
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("parenthesis") << "(a)"
                                 << "(a)";
    QTest::newRow("quote") << "'a'"
                           << "'a'";
    QTest::newRow("space") << "a "
                           << "a ";
    QTest::newRow("line break") << "a\r\n"
                                << "a\r\n";
    // The slash is 47, the first code that gets a period.
    QTest::newRow("slash, just above the period") << "a/"
                                                  << "a/.";
    QTest::newRow("digit") << "code 7"
                           << "code 7.";
    QTest::newRow("Cyrillic") << u"ошибка"_qs << u"ошибка."_qs;
}

void text_test::period() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(with_period(message), shown);
}

void text_test::lines_data() {
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("read");
    // The break leaves an empty second block, and the one boundary between the blocks gives one CR
    // LF.
    QTest::newRow("final break") << "test\n"
                                 << "test\r\n";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\r\nb";
    // QTextDocument::toPlainText() would turn U+00A0 into a plain space, so text_of() cannot
    // simply return its result.
    QTest::newRow("no-break spaces kept") << u"\u00A0a\u00A0"_qs << u"\u00A0a\u00A0"_qs;
    // U+2028 breaks a line inside a block, so going through the blocks alone would miss it.
    QTest::newRow("line separator") << u"a\u2028b"_qs << "a\r\nb";
    QTest::newRow("tab kept") << "a\tb"
                              << "a\tb";
}

void text_test::lines() {
    QFETCH(QString, put);
    QFETCH(QString, read);
    QPlainTextEdit edit;
    edit.setPlainText(put);
    QCOMPARE(to_qstring(text_of(edit)), read);
}

void text_test::typed_lines() {
    QPlainTextEdit edit;
    edit.resize(60, 60);
    edit.show();
    // The edit has its real width on screen before the keys arrive; the wrapping depends on it.
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Long enough to wrap softly at this width.
    const QString word = "abcdefghij abcdefghij abcdefghij";
    QTest::keyClicks(&edit, word);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "b");
    // Shift+Return puts in U+2028 and stays in the same block, where plain Return starts a new
    // one.
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&edit, "c");
    // Makes sure the first block did wrap; otherwise the comparison below would say nothing about
    // soft breaks.
    QVERIFY(edit.document()->firstBlock().layout()->lineCount() > 1);
    // Both typed breaks come out as CR LF, and the wrapped line gains none.
    QCOMPARE(to_qstring(text_of(edit)), word + "\r\nb\r\nc");
}

QTEST_MAIN(text_test)
#include "text_test.moc"
