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
#include "error_box.h"
#include "error_text.h"
#include "exact_text_edit.h"

namespace {

QString lines(int count, bool final_break = false)
{
    QStringList numbered;
    for (int i = 1; i <= count; ++i)
        numbered << QString("line %1").arg(i);
    return numbered.join('\n') + (final_break ? "\n" : "");
}

QString shown_text(error_box& box)
{
    return box.findChild<QTextEdit*>("message")->toPlainText();
}

QPushButton* details_button(error_box& box)
{
    for (auto* button : box.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral(u"Show Details…"))
            return button;
    return nullptr;
}

const QString nul = QString(QChar(0));

}  // namespace

class error_box_test : public QObject {
    Q_OBJECT

private slots:
    void beginning_data();
    void beginning();
    void fits_and_details_data();
    void fits_and_details();
    void copies_whole();
};

void error_box_test::beginning_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("20 lines whole") << lines(20) << lines(20) + ".";
    QTest::newRow("21 lines cut") << lines(21) << lines(20) + u'…';
    QTest::newRow("20 lines, each ended, whole") << lines(20, true) << lines(20, true);
    QTest::newRow("21 lines, each ended, cut") << lines(21, true) << lines(20) + u'…';
    QTest::newRow("CR LF is one break")
        << lines(20).replace("\n", "\r\n") + "\r\n" << lines(20, true);
    QTest::newRow("2,000 characters whole") << QString(1999, 'x') + "." << QString(1999, 'x') + ".";
    QTest::newRow("2,001 characters cut") << QString(2000, 'x') + "." << QString(1999, 'x') + u'…';
    QTest::newRow("the period makes 2,001") << QString(2000, 'x') << QString(1999, 'x') + u'…';
    QTest::newRow("no half of a surrogate pair")
        << QString(1998, 'x') + QStringLiteral(u"😀") + "tail" << QString(1998, 'x') + u'…';
    QTest::newRow("many megabytes") << QString(8 << 20, 'y') << QString(1999, 'y') + u'…';
    QTest::newRow("U+0000 whole") << "a" + nul + "b" << "a" + nul + "b.";
}

void error_box_test::beginning()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(message_beginning(message).text, shown);
    QCOMPARE(message_beginning(message).cut, shown.endsWith(u'…'));
}

void error_box_test::fits_and_details_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("short_lines");  // each fits a line of the box
    QTest::newRow("1 MB in lines") << QString("<p>a line of an error page</p>\n").repeated(34'000)
                                   << true;
    QTest::newRow("one word of 1 MB") << QString(1'000'000, 'w') << false;
    QTest::newRow("CR LF and lone CR kept") << lines(30).replace("\n", "\r\n") + "\r" + "x" << true;
    QTest::newRow("U+0000 in a long message") << QString(3000, 'z') + nul + "end" << false;
}

void error_box_test::fits_and_details()
{
    QFETCH(QString, message);
    QFETCH(bool, short_lines);
    QWidget owner;
    owner.show();
    error_box box(owner, "Caption", message);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(inside_screen(box));
    const QTextBlock first = box.findChild<QTextEdit*>("message")->document()->firstBlock();
    QCOMPARE(first.layout()->lineCount() == 1, short_lines);
    QVERIFY(shown_text(box).endsWith(u'…'));
    QVERIFY(!box.findChild<QPlainTextEdit*>("details"));

    QPushButton* toggle = details_button(box);
    QVERIFY(toggle);
    toggle->click();
    auto* details = box.findChild<exact_text_edit*>("details");
    QVERIFY(details && details->isVisible());
    QCOMPARE(details->text(), with_period(message));
    details->selectAll();
    details->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), with_period(message));
    QVERIFY(inside_screen(box));

    toggle->click();
    QVERIFY(!details->isVisible());
    QCOMPARE(toggle->text(), QStringLiteral(u"Show Details…"));
}

void error_box_test::copies_whole()
{
    const QString message = lines(30).replace("\n", "\r\n") + "\r\n" + nul + "last";
    QWidget owner;
    owner.show();
    error_box box(owner, "Caption", message);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             "---------------------------\nCaption\n---------------------------\n" + message +
                 ".\n---------------------------\nOK   \n---------------------------\n");
}

QTEST_MAIN(error_box_test)
#include "error_box_test.moc"
