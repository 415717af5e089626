// The window against a scripted register on 127.0.0.1: design, keyboard,
// the request each button sends, and what the user sees of the answer.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <optional>

#include "Unit1.h"
#include "box_watcher.h"
#include "fake_register.h"

using orvo::test::fake_register;
using orvo::test::http_answer;

namespace {

struct control_row {
    const char* name;
    const char* kind;
    QRect rect;
    const char* text;
};

// In the order the window creates them.
const control_row controls[] = {
    {"Label2", "QLabel", {8, 8, 36, 13}, "Orvo ip"},
    {"Label3", "QLabel", {176, 8, 46, 13}, "Orvo port"},
    {"Label4", "QLabel", {344, 8, 62, 13}, "Orvo api key"},
    {"Label5", "QLabel", {8, 312, 24, 13}, "Cost:"},
    {"Label6", "QLabel", {8, 355, 64, 13}, "Income cash:"},
    {"Label7", "QLabel", {160, 312, 65, 13}, "String to print:"},
    {"Label8", "QLabel", {8, 133, 41, 13}, "Shift No:"},
    {"Label9", "QLabel", {231, 133, 96, 13}, "Transaction api key:"},
    {"Label1", "QLabel", {8, 220, 51, 13}, "Response:"},
    {"check_state_button", "QPushButton", {8, 51, 105, 35}, "Check state"},
    {"orvo_ip", "QLineEdit", {8, 24, 161, 21}, "192.168.0.1"},
    {"orvo_port", "QLineEdit", {176, 24, 161, 21}, "8080"},
    {"orvo_api_key", "QLineEdit", {344, 24, 177, 21}, ""},
    {"get_catalogs_button", "QPushButton", {119, 51, 106, 35}, "Get catalogs"},
    {"get_items_button", "QPushButton", {231, 51, 100, 35}, "Get items"},
    {"sale_button", "QPushButton", {8, 401, 145, 33}, "Sale"},
    {"sale_cost", "QLineEdit", {8, 328, 145, 21}, "123"},
    {"sale_income_cash", "QLineEdit", {8, 374, 145, 21}, "150"},
    {"sale_string_to_print", "QPlainTextEdit", {160, 328, 361, 68}, "test\n"},
    {"get_taxes_button", "QPushButton", {337, 51, 98, 35}, "Get taxes"},
    {"get_cashiers_button", "QPushButton", {8, 92, 100, 35}, "Get cashiers"},
    {"get_shifts_button", "QPushButton", {441, 51, 80, 35}, "Get shifts"},
    {"get_cheques_button", "QPushButton", {8, 179, 105, 35}, "Get cheques"},
    {"get_sales_button", "QPushButton", {119, 179, 88, 35}, "Get sales"},
    {"get_cheque_button", "QPushButton", {231, 179, 98, 35}, "Get cheque"},
    {"shift_no", "QLineEdit", {8, 152, 199, 21}, ""},
    {"transaction_no", "QLineEdit", {231, 152, 194, 21}, ""},
    {"response", "QPlainTextEdit", {8, 239, 513, 67}, ""},
};

// Controls of a class derived from the designed kind.
const QStringList promoted = {"response"};

template <class T = QWidget>
T* control(QWidget& form, const QString& name)
{
    return form.findChild<T*>(name);
}

QString text_of_control(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    return {};
}

// Shows the form, active, so that focus and keys behave as for a user.
bool show_active(QWidget& form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

// Never click while the window holds its default address.
void aim_at(QWidget& form, const fake_register& reg)
{
    control<QLineEdit>(form, "orvo_ip")->setText("127.0.0.1");
    control<QLineEdit>(form, "orvo_port")->setText(QString::fromStdU16String(reg.port_text()));
}

QByteArray request_line(const std::string& request)
{
    const QByteArray bytes = QByteArray::fromStdString(request);
    return bytes.left(bytes.indexOf("\r\n"));
}

QByteArray request_body(const std::string& request)
{
    const QByteArray bytes = QByteArray::fromStdString(request);
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : bytes.mid(end + 4);
}

// What the box holds, no-break spaces included.
QString held_text(const QPlainTextEdit& box)
{
    return box.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

double expected_scale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

}  // namespace

class form_test : public QObject {
    Q_OBJECT

private slots:
    void window();
    void design_data();
    void design();
    void captions_fit();
    void tab_order();
    void editing();
    void buttons_send_their_requests_data();
    void buttons_send_their_requests();
    void keys_data();
    void keys();
    void answers_shown_data();
    void answers_shown();
    void failures_data();
    void failures();
    void repeated_answer_data();
    void repeated_answer();
};

void form_test::window()
{
    TForm1 form;
    QVERIFY(show_active(form));
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString("Form1"));
    QCOMPARE(form.size(), QSize(529, 442));
    QCOMPARE(QSizeF(form.size()) * form.windowHandle()->devicePixelRatio(),
             QSizeF(529, 442) * expected_scale());
    QCOMPARE(QFontInfo(form.font()).family(), QString("FreeSans"));
    QCOMPARE(form.font().pixelSize(), 11);
    QVERIFY(form.windowFlags().testFlags(Qt::WindowMinMaxButtonsHint));
    QVERIFY(form.minimumSize() != form.maximumSize());

    QStringList created;
    for (QObject* child : form.children())
        if (child->isWidgetType()) created << child->objectName();
    QStringList designed;
    for (const control_row& row : controls) designed << row.name;
    QCOMPARE(created, designed);
}

void form_test::design_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");
    for (const control_row& row : controls)
        QTest::newRow(row.name) << QString(row.kind) << row.rect << QString(row.text);
}

void form_test::design()
{
    QFETCH(QString, kind);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    TForm1 form;
    QVERIFY(show_active(form));
    QWidget* w = control(form, QTest::currentDataTag());
    QVERIFY(w);
    if (promoted.contains(QTest::currentDataTag()))
        QVERIFY(w->inherits(qPrintable(kind)));
    else
        QCOMPARE(QString(w->metaObject()->className()), kind);
    QCOMPARE(text_of_control(w), text);
    for (const QSize& size : {QSize(529, 442), QSize(900, 700), QSize(200, 150)}) {
        form.resize(size);
        QCOMPARE(w->pos(), rect.topLeft());
        // A label may grow past its designed width to show its whole caption.
        if (kind == "QLabel") {
            QCOMPARE(w->height(), rect.height());
            QVERIFY(w->width() >= rect.width());
        } else {
            QCOMPARE(w->size(), rect.size());
        }
    }
}

void form_test::captions_fit()
{
    TForm1 form;
    QVERIFY(show_active(form));
    for (QLabel* label : form.findChildren<QLabel*>()) {
        const QFontMetrics metrics = label->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
        QVERIFY2(metrics.boundingRect(label->text()).right() < label->width(),
                 qPrintable(label->text()));
        QVERIFY2(metrics.height() <= label->height(), qPrintable(label->text()));
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    }
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
        QVERIFY2(button->sizeHint().height() <= button->height(), qPrintable(button->text()));
    }
}

void form_test::tab_order()
{
    TForm1 form;
    QVERIFY(show_active(form));
    QCOMPARE(QApplication::focusWidget(), control(form, "orvo_ip"));
    for (const char* name : {"orvo_api_key", "shift_no", "transaction_no"})
        control<QLineEdit>(form, name)->setText("9");

    const QStringList order = {
        "orvo_port", "orvo_api_key", "check_state_button", "get_catalogs_button",
        "get_items_button", "get_taxes_button", "get_shifts_button", "get_cashiers_button",
        "shift_no", "get_cheques_button", "get_sales_button", "transaction_no",
        "get_cheque_button", "sale_cost", "sale_income_cash", "sale_string_to_print",
        "sale_button", "orvo_ip", "orvo_port"};
    for (const QString& expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), expected);
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            QVERIFY(!edit->text().isEmpty());
            QCOMPARE(edit->selectedText(), edit->text());
        }
    }
    // Tab left the multi-line edit without typing into it.
    QCOMPARE(control<QPlainTextEdit>(form, "sale_string_to_print")->toPlainText(),
             QString("test\n"));
}

void form_test::editing()
{
    TForm1 form;
    QVERIFY(show_active(form));
    auto* response = control<QPlainTextEdit>(form, "response");
    QVERIFY(response->verticalScrollBar()->isVisible());

    QTest::mouseClick(response->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), response);
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "c");
    QCOMPARE(response->toPlainText(), QString("ab\nc"));

    auto* print = control<QPlainTextEdit>(form, "sale_string_to_print");
    print->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(print->toPlainText(), QString("test\nx\n"));

    // Long lines wrap at the box's width instead of scrolling sideways.
    for (QPlainTextEdit* memo : {print, response}) {
        memo->setPlainText(QString("word ").repeated(60));
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
        QVERIFY(memo->document()->firstBlock().layout()->lineCount() > 1);
    }
}

void form_test::buttons_send_their_requests_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("initial_texts");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("body");

    // Edited texts: key K7, shift 5, transaction 77, cost " 12 ", print "a" Enter "b".
    QTest::newRow("check state") << "check_state_button" << false
                                 << QByteArray("POST /apicheck HTTP/1.0") << QByteArray("key=K7");
    QTest::newRow("catalogs") << "get_catalogs_button" << false
                              << QByteArray("POST /dump/table/catalog HTTP/1.0")
                              << QByteArray("key=K7");
    QTest::newRow("items") << "get_items_button" << false
                           << QByteArray("POST /dump/table/items HTTP/1.0")
                           << QByteArray("key=K7");
    QTest::newRow("taxes") << "get_taxes_button" << false
                           << QByteArray("POST /dump/table/taxes HTTP/1.0")
                           << QByteArray("key=K7");
    QTest::newRow("shifts") << "get_shifts_button" << false
                            << QByteArray("POST /dump/table/shifts HTTP/1.0")
                            << QByteArray("key=K7");
    QTest::newRow("cashiers") << "get_cashiers_button" << false
                              << QByteArray("POST /dump/table/cashiers HTTP/1.0")
                              << QByteArray("key=K7");
    QTest::newRow("cheques") << "get_cheques_button" << false
                             << QByteArray("POST /dump/table/shifts/5/cheques HTTP/1.0")
                             << QByteArray("key=K7");
    QTest::newRow("sales") << "get_sales_button" << false
                           << QByteArray("POST /dump/table/shifts/5/sales HTTP/1.0")
                           << QByteArray("key=K7");
    QTest::newRow("cheque") << "get_cheque_button" << false
                            << QByteArray("POST /dump/transaction/77 HTTP/1.0")
                            << QByteArray("key=K7");
    QTest::newRow("sale, initial texts")
        << "sale_button" << true << QByteArray("POST /api/ HTTP/1.0")
        << QByteArray("sale=123&cash=150&print=test%0D%0A&key=");
    QTest::newRow("sale, edited texts")
        << "sale_button" << false << QByteArray("POST /api/ HTTP/1.0")
        << QByteArray("sale=+12+&cash=150&print=a%0D%0Ab&key=K7");
}

void form_test::buttons_send_their_requests()
{
    QFETCH(QString, button);
    QFETCH(bool, initial_texts);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, body);

    fake_register reg;
    reg.answer(http_answer("HTTP/1.1 200 OK", "done\r\nok"));
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    if (!initial_texts) {
        control<QLineEdit>(form, "orvo_api_key")->setText("K7");
        control<QLineEdit>(form, "shift_no")->setText("5");
        control<QLineEdit>(form, "transaction_no")->setText("77");
        control<QLineEdit>(form, "sale_cost")->setText(" 12 ");
        auto* print = control<QPlainTextEdit>(form, "sale_string_to_print");
        print->clear();
        QTest::keyClicks(print, "a");
        QTest::keyClick(print, Qt::Key_Return);
        QTest::keyClicks(print, "b");
    }

    box_watcher boxes;
    QTest::mouseClick(control(form, button), Qt::LeftButton);

    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(reg.requests().size(), std::size_t(1));
    QCOMPARE(request_line(reg.last_request()), line);
    QCOMPARE(request_body(reg.last_request()), body);
    QCOMPARE(control<QPlainTextEdit>(form, "response")->toPlainText(), QString("done\nok"));
    QVERIFY(!QApplication::overrideCursor());
}

void form_test::keys_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("requests");

    QTest::newRow("Return on a button") << "check_state_button" << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad Enter on a button") << "get_shifts_button" << int(Qt::Key_Enter) << 1;
    QTest::newRow("Space on a button") << "sale_button" << int(Qt::Key_Space) << 1;
    QTest::newRow("Esc on a button") << "check_state_button" << int(Qt::Key_Escape) << 0;
    for (const char* edit : {"orvo_ip", "orvo_port", "orvo_api_key", "shift_no",
                             "transaction_no", "sale_cost", "sale_income_cash"}) {
        QTest::addRow("Return in %s", edit) << edit << int(Qt::Key_Return) << 0;
        QTest::addRow("Esc in %s", edit) << edit << int(Qt::Key_Escape) << 0;
    }
    QTest::newRow("keypad Enter in a one-line edit") << "sale_cost" << int(Qt::Key_Enter) << 0;
    QTest::newRow("Return in the print text") << "sale_string_to_print" << int(Qt::Key_Return)
                                              << 0;
}

void form_test::keys()
{
    QFETCH(QString, widget);
    QFETCH(int, key);
    QFETCH(int, requests);

    fake_register reg;
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    QWidget* target = control(form, widget);
    target->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    box_watcher boxes;
    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(reg.requests().size(), std::size_t(requests));
    QCOMPARE(boxes.boxes().size(), 0);
}

void form_test::answers_shown_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");

    QTest::newRow("register error -1")
        << QByteArray::fromStdString(http_answer("HTTP/1.1 400 Bad Request", "-1"))
        << QStringLiteral(u"Неверный web-api ключ, настроить новый ключ на ККМ") << 1;
    QTest::newRow("line breaks kept")
        << QByteArray::fromStdString(http_answer("HTTP/1.1 200 OK", "one\r\ntwo\nthree\rfour"))
        << QString("one\ntwo\nthree\nfour") << 4;
}

void form_test::answers_shown()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    QFETCH(int, lines);

    fake_register reg;
    reg.answer(answer.toStdString());
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    box_watcher boxes;
    QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);

    QCOMPARE(boxes.boxes().size(), 0);
    auto* response = control<QPlainTextEdit>(form, "response");
    QCOMPARE(response->toPlainText(), shown);
    QCOMPARE(response->blockCount(), lines);
}

void form_test::failures_data()
{
    QTest::addColumn<bool>("closed_port");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");

    QTest::newRow("closed port") << true << QByteArray()
                                 << QString("Socket Error # 10061\nConnection refused.");
    QTest::newRow("400 abc")
        << false << QByteArray::fromStdString(http_answer("HTTP/1.1 400 Bad Request", "abc"))
        << QString("'abc' is not a valid integer value.");
    QTest::newRow("400 markup")
        << false
        << QByteArray::fromStdString(http_answer("HTTP/1.1 400 Bad Request", "<b>-7</b>"))
        << QString("'<b>-7</b>' is not a valid integer value.");
}

void form_test::failures()
{
    QFETCH(bool, closed_port);
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);

    auto reg = std::make_unique<fake_register>();
    const QString port = QString::fromStdU16String(reg->port_text());
    if (closed_port)
        reg.reset();
    else
        reg->answer(answer.toStdString());

    TForm1 form;
    QVERIFY(show_active(form));
    control<QLineEdit>(form, "orvo_ip")->setText("127.0.0.1");
    control<QLineEdit>(form, "orvo_port")->setText(port);
    auto* response = control<QPlainTextEdit>(form, "response");
    response->setPlainText("kept\nas it was");

    {
        box_watcher boxes;
        QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);
        QCOMPARE(boxes.boxes().size(), 1);
        const seen_box& box = boxes.boxes().front();
        QCOMPARE(box.text, message);
        QCOMPARE(box.text_format, Qt::PlainText);
        QCOMPARE(box.title, QString("window_form_tests"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.button_count, 1);
        QCOMPARE(box.parent, &form);
        QVERIFY(box.modal);
        QVERIFY(!box.busy_cursor);
    }
    QCOMPARE(response->toPlainText(), QString("kept\nas it was"));
    QVERIFY(!QApplication::overrideCursor());

    // The window still works.
    fake_register next;
    next.answer(http_answer("HTTP/1.1 200 OK", "after"));
    aim_at(form, next);
    box_watcher boxes;
    QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);
    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(response->toPlainText(), QString("after"));
}

void form_test::repeated_answer_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("untouched");

    // Latin-1 bodies: CR LF and no-break spaces are what the box normalises.
    const QByteArray latin = "a\r\n\xA0\xA0" "b\r\n";
    QTest::newRow("same answer") << latin << latin << QString() << true;
    QTest::newRow("same answer after an edit") << latin << latin << QString("Z") << false;
    QTest::newRow("only line ends differ") << QByteArray("a\r\nb") << QByteArray("a\nb")
                                           << QString() << false;
}

void form_test::repeated_answer()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, typed);
    QFETCH(bool, untouched);

    fake_register reg;
    reg.answer(http_answer("HTTP/1.1 200 OK", first.toStdString(), "text/plain"));
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    auto* response = control<QPlainTextEdit>(form, "response");
    auto* button = control(form, "get_items_button");
    box_watcher boxes;

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(held_text(*response), QString::fromLatin1(first).replace("\r\n", "\n"));
    if (!typed.isEmpty())
        QTest::keyClicks(response, typed);
    QTextCursor selection(response->document());
    selection.setPosition(1);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    response->setTextCursor(selection);

    reg.answer(http_answer("HTTP/1.1 200 OK", second.toStdString(), "text/plain"));
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(reg.requests().size(), std::size_t(2));
    QCOMPARE(held_text(*response), QString::fromLatin1(second).replace("\r\n", "\n"));
    QCOMPARE(response->textCursor().hasSelection(), untouched);
}

QTEST_MAIN(form_test)
#include "form_test.moc"
