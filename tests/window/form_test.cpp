// The window against a scripted register on 127.0.0.1: design, keyboard,
// the request each button sends, and what the user sees of the answer.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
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

#include <cmath>
#include <memory>
#include <optional>

#include "box_watcher.h"
#include "fake_register.h"
#include "form/Unit1.h"
#include "form/console_icon.h"
#include "form_support.h"
#include "text_view/exact_text_edit.h"

using orvo::test::fake_register;
using orvo::test::http_answer;

namespace {

// Checks TForm1 from outside: controls are looked up by object name, worked with simulated mouse
// and keys, and compared with what the fake register received and what the window then shows. The
// table of these rows is the designed layout; window() uses its order and design() its contents.
// In a request test the form is aimed at the register and a box_watcher is set up before the
// click, and request_ended waits until the busy cursor is gone before anything is read. That wait
// returns at once when nothing was started, so the counts of requests and boxes carry the proof.
struct control_row {
    const char* name;
    // Must be the control's exact class name, except for names listed in promoted, where a derived
    // class will do.
    const char* kind;
    // Relative to the form, in logical pixels, so it holds at any screen scale.
    QRect rect;
    // The caption of a label or button, or the text an edit holds when the window opens.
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

// Tries the kinds in turn and gives an empty text for any other widget. A multi-line edit is read
// with toPlainText, so its breaks come back as a plain newline whatever they were.
QString text_of_control(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    return {};
}

// What the box holds, no-break spaces included.
QString held_text(const QPlainTextEdit& box) {
    // The raw text keeps U+00A0, which toPlainText would turn into a blank, and separates blocks
    // with U+2029. A cut inside an overlong line would read as a newline too, so this suits short
    // lines.
    return box.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// An unset variable or one that is no number makes the conversion fail, and the scale is then 1.
double expected_scale() {
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

}  // namespace

// Holds no state of its own: each test that needs a window or a register builds its own. What the
// tests do share is application-wide, such as the clipboard and the override cursor.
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
    void typed_address_data();
    void typed_address();
    void long_failure_fits();
    void repeated_answer_data();
    void repeated_answer();
    void sale_print_width_data();
    void sale_print_width();
    void pasted_text_whole_data();
    void pasted_text_whole();
    void accessible_names_data();
    void accessible_names();
    void icon();
    void frames();
};

void form_test::window() {
    TForm1 form;
    // The window has to be on screen first: windowHandle, used for the pixel ratio below, exists
    // only once the native window does.
    QVERIFY(show_active(form));
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString("Form1"));
    QCOMPARE(form.size(), QSize(529, 442));
    // Compares device pixels, to show that the scale factor reaches the window: at a factor of 2
    // the 529 by 442 design has to cover 1058 by 884.
    QCOMPARE(QSizeF(form.size()) * form.windowHandle()->devicePixelRatio(),
             QSizeF(529, 442) * expected_scale());
    // QFontInfo tells the family really in use, not the one asked for, so a substitute font fails
    // here.
    QCOMPARE(QFontInfo(form.font()).family(), QString("FreeSans"));
    QCOMPARE(form.font().pixelSize(), 11);
    QVERIFY(form.windowFlags().testFlags(Qt::WindowMinMaxButtonsHint));
    // Equal minimum and maximum sizes would mean a window that cannot be resized.
    QVERIFY(form.minimumSize() != form.maximumSize());

    // QObject keeps its children in the order they were added, so the comparison below checks the
    // order of creation as well as the set of names. Children that are not widgets are passed
    // over.
    QStringList created;
    for (QObject* child : form.children())
        if (child->isWidgetType()) created << child->objectName();
    QStringList designed;
    for (const control_row& row : controls) designed << row.name;
    QCOMPARE(created, designed);
}

// The row's tag is the control's name, and design() finds the control by that tag.
void form_test::design_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");
    for (const control_row& row : controls)
        QTest::newRow(row.name) << QString(row.kind) << row.rect << QString(row.text);
}

void form_test::design() {
    QFETCH(QString, kind);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    TForm1 form;
    QVERIFY(show_active(form));
    QWidget* w = control(form, QTest::currentDataTag());
    QVERIFY(w);
    // A promoted control reports its own class name, so it is asked whether it inherits the
    // designed kind instead.
    if (promoted.contains(QTest::currentDataTag()))
        QVERIFY(w->inherits(qPrintable(kind)));
    else
        QCOMPARE(QString(w->metaObject()->className()), kind);
    QCOMPARE(text_of_control(w), text);
    // The designed size, then a larger and a smaller one: the controls must neither move nor
    // stretch with the window.
    for (const QSize& size : {QSize(529, 442), QSize(900, 700), QSize(200, 150)}) {
        form.resize(size);
        QCOMPARE(w->pos(), rect.topLeft());
        // A label may grow past its designed width to show its whole caption.
        if (kind == "QLabel") {
            // The height is fixed even where the width may grow, so a longer caption cannot push
            // into the control below.
            QCOMPARE(w->height(), rect.height());
            QVERIFY(w->width() >= rect.width());
        } else {
            QCOMPARE(w->size(), rect.size());
        }
    }
}

void form_test::captions_fit() {
    TForm1 form;
    QVERIFY(show_active(form));
    for (QLabel* label : form.findChildren<QLabel*>()) {
        const QFontMetrics metrics = label->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
        // The ink of a glyph can reach past its advance, so the drawn bounds are checked too.
        // right() names the last column used: in a label 36 wide the columns run from 0 to 35,
        // hence the strict comparison.
        QVERIFY2(metrics.boundingRect(label->text()).right() < label->width(),
                 qPrintable(label->text()));
        QVERIFY2(metrics.height() <= label->height(), qPrintable(label->text()));
        // The size hint adds the label's own margins to the text.
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    }
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        // A button's hint includes the style's padding and border, so this asks for more than room
        // for the bare caption.
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
        QVERIFY2(button->sizeHint().height() <= button->height(), qPrintable(button->text()));
    }
}

void form_test::tab_order() {
    TForm1 form;
    QVERIFY(show_active(form));
    // The window must open with the first field focused; the order below starts from there.
    QCOMPARE(QApplication::focusWidget(), control(form, "orvo_ip"));
    // These fields open empty, and the loop demands a non-empty text that is selected whole. Left
    // empty, they could not show whether Tab selects anything.
    for (const char* name : {"orvo_api_key", "shift_no", "transaction_no"})
        control<QLineEdit>(form, name)->setText("9");

    // Eighteen stops and then the first again, to show that the chain closes. The response box is
    // not among them, and the order differs from that of creation: shifts come before cashiers.
    const QStringList order = {"orvo_port",          "orvo_api_key",
                               "check_state_button", "get_catalogs_button",
                               "get_items_button",   "get_taxes_button",
                               "get_shifts_button",  "get_cashiers_button",
                               "shift_no",           "get_cheques_button",
                               "get_sales_button",   "transaction_no",
                               "get_cheque_button",  "sale_cost",
                               "sale_income_cash",   "sale_string_to_print",
                               "sale_button",        "orvo_ip",
                               "orvo_port"};
    for (const QString& expected : order) {
        // The key goes to whichever widget has the focus, so one wrong step shows at once in the
        // name compared below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), expected);
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
            QVERIFY(!edit->text().isEmpty());
            // Arriving by Tab selects the whole text of a one-line edit, so typing replaces it.
            QCOMPARE(edit->selectedText(), edit->text());
        }
    }
    // Tab left the multi-line edit without typing into it.
    QCOMPARE(control<QPlainTextEdit>(form, "sale_string_to_print")->toPlainText(),
             QString("test\n"));
}

void form_test::editing() {
    TForm1 form;
    QVERIFY(show_active(form));
    auto* response = control<QPlainTextEdit>(form, "response");
    // The scroll bar shows even while the box is empty.
    QVERIFY(response->verticalScrollBar()->isVisible());

    // A scroll area takes mouse events on its viewport, while the focus lands on the box itself,
    // as the next line checks.
    QTest::mouseClick(response->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), response);
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "c");
    QCOMPARE(response->toPlainText(), QString("ab\nc"));

    auto* print = control<QPlainTextEdit>(form, "sale_string_to_print");
    print->setFocus();
    // The text opens as "test" and an empty second line; Ctrl+End puts the caret on that line, so
    // x goes there and not before "test".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(print->toPlainText(), QString("test\nx\n"));

    // Long lines wrap at the box's width instead of scrolling sideways.
    for (QPlainTextEdit* memo : {print, response}) {
        memo->setPlainText(QString("word ").repeated(60));
        // A maximum of 0 means there is nothing to scroll to sideways.
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
        // The 300 characters form one block, so more than one layout line can come only from
        // wrapping, not from a line break.
        QVERIFY(memo->document()->firstBlock().layout()->lineCount() > 1);
    }
}

void form_test::buttons_send_their_requests_data() {
    QTest::addColumn<QString>("button");
    // True leaves the texts the window opens with; false types the edited ones first.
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
                           << QByteArray("POST /dump/table/items HTTP/1.0") << QByteArray("key=K7");
    QTest::newRow("taxes") << "get_taxes_button" << false
                           << QByteArray("POST /dump/table/taxes HTTP/1.0") << QByteArray("key=K7");
    QTest::newRow("shifts") << "get_shifts_button" << false
                            << QByteArray("POST /dump/table/shifts HTTP/1.0")
                            << QByteArray("key=K7");
    QTest::newRow("cashiers") << "get_cashiers_button" << false
                              << QByteArray("POST /dump/table/cashiers HTTP/1.0")
                              << QByteArray("key=K7");
    // The shift number goes into the path, and the body still carries nothing but the key.
    QTest::newRow("cheques") << "get_cheques_button" << false
                             << QByteArray("POST /dump/table/shifts/5/cheques HTTP/1.0")
                             << QByteArray("key=K7");
    QTest::newRow("sales") << "get_sales_button" << false
                           << QByteArray("POST /dump/table/shifts/5/sales HTTP/1.0")
                           << QByteArray("key=K7");
    QTest::newRow("cheque") << "get_cheque_button" << false
                            << QByteArray("POST /dump/transaction/77 HTTP/1.0")
                            << QByteArray("key=K7");
    // The newline that ends the opening print text is sent as CR LF, and an empty key is still
    // sent as an empty field.
    QTest::newRow("sale, initial texts")
        << "sale_button" << true << QByteArray("POST /api/ HTTP/1.0")
        << QByteArray("sale=123&cash=150&print=test%0D%0A&key=");
    // The blanks around the cost are sent as typed, each encoded as a plus sign, and the untouched
    // cash field keeps its opening value.
    QTest::newRow("sale, edited texts")
        << "sale_button" << false << QByteArray("POST /api/ HTTP/1.0")
        << QByteArray("sale=+12+&cash=150&print=a%0D%0Ab&key=K7");
}

void form_test::buttons_send_their_requests() {
    QFETCH(QString, button);
    QFETCH(bool, initial_texts);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, body);

    fake_register reg;
    // The answer is set before the click, because the request runs as soon as the button is
    // pressed.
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
        // The break comes from the Enter key here and not from a text set by code, so the request
        // shows what typing yields.
        QTest::keyClick(print, Qt::Key_Return);
        QTest::keyClicks(print, "b");
    }

    box_watcher boxes;
    QTest::mouseClick(control(form, button), Qt::LeftButton);
    QVERIFY(request_ended());

    QCOMPARE(boxes.boxes().size(), 0);
    // Exactly one request: a click that sent two would still show the right answer in the box.
    QCOMPARE(reg.requests().size(), std::size_t(1));
    QCOMPARE(request_line(reg.last_request()), line);
    QCOMPARE(request_body(reg.last_request()), body);
    // The CR LF of the answer reads as a newline through toPlainText.
    QCOMPARE(control<QPlainTextEdit>(form, "response")->toPlainText(), QString("done\nok"));
    QVERIFY(!QApplication::overrideCursor());
}

void form_test::keys_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    // How many requests the key must cause: 1 where it presses the button, 0 where it must do
    // nothing.
    QTest::addColumn<int>("requests");

    QTest::newRow("Return on a button") << "check_state_button" << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad Enter on a button") << "get_shifts_button" << int(Qt::Key_Enter) << 1;
    QTest::newRow("Space on a button") << "sale_button" << int(Qt::Key_Space) << 1;
    QTest::newRow("Esc on a button") << "check_state_button" << int(Qt::Key_Escape) << 0;
    // Neither key may press a button from inside a one-line edit, as a dialog's default or cancel
    // button would let it.
    for (const char* edit : {"orvo_ip", "orvo_port", "orvo_api_key", "shift_no", "transaction_no",
                             "sale_cost", "sale_income_cash"}) {
        QTest::addRow("Return in %s", edit) << edit << int(Qt::Key_Return) << 0;
        QTest::addRow("Esc in %s", edit) << edit << int(Qt::Key_Escape) << 0;
    }
    QTest::newRow("keypad Enter in a one-line edit") << "sale_cost" << int(Qt::Key_Enter) << 0;
    QTest::newRow("Return in the print text") << "sale_string_to_print" << int(Qt::Key_Return) << 0;
}

void form_test::keys() {
    QFETCH(QString, widget);
    QFETCH(int, key);
    QFETCH(int, requests);

    fake_register reg;
    // No answer is set for the register, so what it sends by itself has to pass without a message
    // box as well.
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    QWidget* target = control(form, widget);
    target->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    box_watcher boxes;
    QTest::keyClick(target, Qt::Key(key));
    // Where the key starts nothing there is no busy cursor, and this returns at once.
    QVERIFY(request_ended());

    QCOMPARE(reg.requests().size(), std::size_t(requests));
    QCOMPARE(boxes.boxes().size(), 0);
}

void form_test::answers_shown_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    // Counts the blocks of the box, so an answer that looks right but is broken into the wrong
    // lines fails.
    QTest::addColumn<int>("lines");

    // A known code in a 400 answer is replaced by its text and shown in the response box, not in a
    // message box.
    QTest::newRow("register error -1")
        << QByteArray::fromStdString(http_answer("HTTP/1.1 400 Bad Request", "-1"))
        << QStringLiteral(u"Неверный web-api ключ, настроить новый ключ на ККМ") << 1;
    // CR LF, LF and a lone CR each end one line, which makes four lines and no empty one between
    // them.
    QTest::newRow("line breaks kept")
        << QByteArray::fromStdString(http_answer("HTTP/1.1 200 OK", "one\r\ntwo\nthree\rfour"))
        << QString("one\ntwo\nthree\nfour") << 4;
    // Whole at exactly their length: one byte less is a failure, below.
    QTest::newRow("Content-Length body whole")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << QString("hello") << 1;
    QTest::newRow("chunked body whole")
        << QByteArray(
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
        << QString("hello") << 1;
    // A code without a text shows as the register wrote it, not as an empty
    // box that reads as an empty success.
    QTest::newRow("register error without a text")
        << QByteArray::fromStdString(http_answer("HTTP/1.1 400 Bad Request", "-17"))
        << QString("-17") << 1;
    // The blank does not stop the code from being read as a number, yet it is shown along with it.
    QTest::newRow("register error as written, blank included")
        << QByteArray::fromStdString(http_answer("HTTP/1.1 400 Bad Request", " -7"))
        << QString(" -7") << 1;
    // An empty document still has one block, hence 1 line.
    QTest::newRow("empty success stays empty")
        << QByteArray::fromStdString(http_answer("HTTP/1.1 200 OK", "")) << QString() << 1;
}

void form_test::answers_shown() {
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
    QVERIFY(request_ended());

    // An error the register reports by code is an answer: it must not open a message box as a
    // failed request does.
    QCOMPARE(boxes.boxes().size(), 0);
    auto* response = control<QPlainTextEdit>(form, "response");
    QCOMPARE(response->toPlainText(), shown);
    QCOMPARE(response->blockCount(), lines);
}

void form_test::failures_data() {
    QTest::addColumn<bool>("closed_port");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");

    // With the port closed nothing is answered, so the answer column stays empty.
    QTest::newRow("closed port") << true << QByteArray()
                                 << QString("Socket Error # 10061\nConnection refused.");
    // The body of a 400 answer is read as a number; one that is not a number becomes a failure
    // that quotes it.
    QTest::newRow("400 abc") << false
                             << QByteArray::fromStdString(
                                    http_answer("HTTP/1.1 400 Bad Request", "abc"))
                             << QString("'abc' is not a valid integer value.");
    // The tags have to reach the box's text as characters, and the -7 between them must not be
    // taken for a code.
    QTest::newRow("400 markup") << false
                                << QByteArray::fromStdString(
                                       http_answer("HTTP/1.1 400 Bad Request", "<b>-7</b>"))
                                << QString("'<b>-7</b>' is not a valid integer value.");
    // A body one byte short of its framing is a broken answer.
    QTest::newRow("Content-Length one byte short")
        << false << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhell")
        << QString("Connection Closed Gracefully.");
    QTest::newRow("chunk one byte short")
        << false << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhell")
        << QString("Connection Closed Gracefully.");
    // The length is given because a plain C string would end at the zero and lose the b. The
    // expected message is put together from parts for the same reason: the zero and all that
    // follows it must be kept.
    const std::string with_nul("a\0b", 3);
    QTest::newRow("400 holding U+0000")
        << false << QByteArray::fromStdString(http_answer("HTTP/1.1 400 Bad Request", with_nul))
        << QString("'a") + QChar(0) + QString("b' is not a valid integer value.");
}

void form_test::failures() {
    QFETCH(bool, closed_port);
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);

    auto reg = std::make_unique<fake_register>();
    // Read now because in the closed port row the register is gone before the form is aimed.
    // Destroying it closes its port, so the connection is refused.
    const std::u16string port = reg->port_text();
    if (closed_port)
        reg.reset();
    else
        reg->answer(answer.toStdString());

    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, port);
    auto* response = control<QPlainTextEdit>(form, "response");
    // A text in two lines that the failure must leave exactly as it is.
    response->setPlainText("kept\nas it was");

    {
        // The watcher lives only within these braces, so the second request below is counted by a
        // watcher of its own.
        box_watcher boxes;
        QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);
        QVERIFY(request_ended());
        QCOMPARE(boxes.boxes().size(), 1);
        const seen_box& box = boxes.boxes().front();
        QCOMPARE(box.text, message);
        // The title names the address that was tried; typed_address expects the bare program name
        // when nothing was tried.
        QCOMPARE(box.title, "window_form_tests - 127.0.0.1:" + QString::fromStdU16String(port));
        QVERIFY(box.error_icon);
        QCOMPARE(box.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
        QCOMPARE(box.button_count, 1);
        QCOMPARE(box.parent, &form);
        QVERIFY(box.modal);
        // The cursor must be back to normal while the box is open, since the user has to click in
        // it.
        QVERIFY(!box.busy_cursor);
        QVERIFY(box.inside_screen);
    }
    QCOMPARE(response->toPlainText(), QString("kept\nas it was"));
    QVERIFY(!QApplication::overrideCursor());

    // The window still works.
    fake_register next;
    next.answer(http_answer("HTTP/1.1 200 OK", "after"));
    aim_at(form, next);
    box_watcher boxes;
    QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);
    QVERIFY(request_ended());
    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(response->toPlainText(), QString("after"));
}

// The port field takes 1 to 65535 in decimal digits, and the host no port: a
// slip is told in a box naming the field and what was typed, and nothing is
// sent. A bare IPv6 address is put in brackets. Every box about a request
// names the address it tried.
void form_test::typed_address_data() {
    QTest::addColumn<QString>("host");  // PORT stands for the fake register's port
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("refused");  // the box's text; empty: the request went out
    QTest::addColumn<QString>("tried");    // the address its failure names; empty: answered

    // The rejected text takes the place of %1 exactly as typed, blanks and signs included.
    const QString no_port = QStringLiteral("Orvo port: '%1' is not a port number from 1 to 65535.");
    QTest::newRow("port 0") << "127.0.0.1"
                            << "0" << no_port.arg("0") << "";
    QTest::newRow("port 65536") << "127.0.0.1"
                                << "65536" << no_port.arg("65536") << "";
    QTest::newRow("port 105675") << "127.0.0.1"
                                 << "105675" << no_port.arg("105675") << "";
    QTest::newRow("port abc") << "127.0.0.1"
                              << "abc" << no_port.arg("abc") << "";
    // The number alone would be valid, so this shows that the field is not trimmed; the sign in
    // the next row is refused likewise.
    QTest::newRow("port with a blank") << "127.0.0.1"
                                       << " 80" << no_port.arg(" 80") << "";
    QTest::newRow("port signed") << "127.0.0.1"
                                 << "+80" << no_port.arg("+80") << "";
    QTest::newRow("port empty") << "127.0.0.1"
                                << "" << no_port.arg("") << "";
    const QString holds = QStringLiteral("Orvo ip: '%1' holds a port: type it into Orvo port.");
    // The port field is valid in this row and the next, so the port inside the host is the only
    // slip. The colons inside the brackets of an IPv6 address are not what counts, but the one
    // after them.
    QTest::newRow("host with a port") << "127.0.0.1:PORT"
                                      << "PORT" << holds.arg("127.0.0.1:PORT") << "";
    QTest::newRow("bracketed IPv6 with a port") << "[::1]:80"
                                                << "PORT" << holds.arg("[::1]:80") << "";
    // The lowest and, in the next row, the highest port allowed: they pass the check, so the
    // request is tried and fails at that address.
    QTest::newRow("port 1") << "127.0.0.1"
                            << "1"
                            << ""
                            << "127.0.0.1:1";
    QTest::newRow("port 65535") << "127.0.0.1"
                                << "65535"
                                << ""
                                << "127.0.0.1:65535";
    // Judged by value and not by length: for a register on port 41000 this types 041000, six
    // digits, and the request still arrives.
    QTest::newRow("port with a leading zero") << "127.0.0.1"
                                              << "0PORT"
                                              << ""
                                              << "";
    QTest::newRow("bare IPv6") << "::1"
                               << "PORT"
                               << ""
                               << "[::1]:PORT";
    // Brackets already typed must not be doubled.
    QTest::newRow("bracketed IPv6") << "[::1]"
                                    << "PORT"
                                    << ""
                                    << "[::1]:PORT";
}

void form_test::typed_address() {
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, refused);
    QFETCH(QString, tried);

    fake_register reg;
    reg.answer(http_answer("HTTP/1.1 200 OK", "sent"));
    const QString reg_port = QString::fromStdU16String(reg.port_text());
    // Takes its argument by value because replace changes the string in place. A text without the
    // word PORT comes back unchanged, so it can be applied to any row.
    const auto with_port = [&](QString text) { return text.replace("PORT", reg_port); };
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    control<QLineEdit>(form, "orvo_ip")->setText(with_port(host));
    control<QLineEdit>(form, "orvo_port")->setText(with_port(port));
    auto* response = control<QPlainTextEdit>(form, "response");
    response->setPlainText("kept");

    box_watcher boxes;
    QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);
    QVERIFY(request_ended());
    // Work posted at the end of the request runs before the counts are taken, so a late request or
    // a second box is not missed.
    QVERIFY(events_flushed());
    if (!refused.isEmpty()) {
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().front().text, with_port(refused));
        // No address in the title, because the request was stopped before one was tried.
        QCOMPARE(boxes.boxes().front().title, QString("window_form_tests"));
        QVERIFY(boxes.boxes().front().error_icon);
        QCOMPARE(response->toPlainText(), QString("kept"));
        // A box alone would not prove it: the register must have received nothing.
        QVERIFY(reg.requests().empty());
        return;
    }
    // An empty address in the row means that the request got through and its answer replaced the
    // old text.
    if (tried.isEmpty()) {
        QCOMPARE(boxes.boxes().size(), 0);
        QCOMPARE(reg.requests().size(), std::size_t(1));
        QCOMPARE(response->toPlainText(), QString("sent"));
        return;
    }
    // Nothing listens there: the failure's box names the address tried.
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().front().title, "window_form_tests - " + with_port(tried));
}

void form_test::long_failure_fits() {
    // An HTML error page of 1 MB in lines, quoted whole by the error.
    QByteArray page;
    for (int line = 0; page.size() < 1'000'000; ++line)
        page += "<p>line " + QByteArray::number(line) + " of the register's error page</p>\n";
    fake_register reg;
    reg.answer(http_answer("HTTP/1.1 400 Bad Request", page.toStdString(), "text/plain"));
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);

    // The page is plain ASCII, so reading it as Latin-1 gives one character for each byte.
    const QString whole = "'" + QString::fromLatin1(page) + "' is not a valid integer value.";
    QString details;
    bool details_inside = false;
    QString copied;
    // The function works on the box while it is open; by the time the click returns the box is
    // closed, so what is to be checked is copied into the variables above.
    box_watcher boxes([&](error_box& box) {
        QPushButton* toggle = nullptr;
        for (auto* b : box.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral(u"Show Details…")) toggle = b;
        // Without the button the variables keep their empty and false values, and the checks at
        // the end fail.
        if (!toggle) return;
        toggle->click();
        // The view counts only when it is visible; details that stayed hidden after the click
        // leave the text empty.
        if (auto* view = box.findChild<exact_text_edit*>("details"); view && view->isVisible())
            details = view->text();
        // Measured after the details are opened, when the box is at its larger size. The watcher's
        // own inside_screen is checked separately below.
        details_inside = inside_screen(box);
        // Ctrl+C on the box must copy the whole message, although the box shows it shortened.
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
    });
    QTest::mouseClick(control(form, "get_shifts_button"), Qt::LeftButton);
    QVERIFY(request_ended());

    QCOMPARE(boxes.boxes().size(), 1);
    const seen_box& box = boxes.boxes().front();
    QVERIFY(box.inside_screen);
    // The button that closes the box and the one that opens the details; the short failures have
    // just one.
    QCOMPARE(box.button_count, 2);
    // Its beginning and its closing words, around "…".
    const QStringList parts = box.text.split(u'…');
    // Exactly two parts means a single ellipsis. The page has none of its own, so the split falls
    // where the text was shortened.
    QCOMPARE(parts.size(), 2);
    QVERIFY(whole.startsWith(parts[0]));
    QVERIFY(parts[1].endsWith("</p>\n' is not a valid integer value."));
    // Both parts must be true ends of the whole message, so only its middle may be left out.
    QVERIFY(whole.endsWith(parts[1]));
    QVERIFY(details_inside);
    QCOMPARE(details, whole);
    QVERIFY(copied.contains(whole));
}

void form_test::repeated_answer_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("typed");
    // Whether the second answer must leave the box alone, which is seen by the selection
    // surviving.
    QTest::addColumn<bool>("untouched");

    // Latin-1 bodies: CR LF and no-break spaces are what the box normalises.
    const QByteArray latin =
        "a\r\n\xA0\xA0"
        "b\r\n";
    // The bytes of latin are split over two literals because a b right after \xA0 would be read as
    // one more hex digit.
    QTest::newRow("same answer") << latin << latin << QString() << true;
    // The typed letter makes the box differ from the answer, so the same answer has to be shown
    // anew and the edit is lost.
    QTest::newRow("same answer after an edit") << latin << latin << QString("Z") << false;
    // Both read as "a\nb" through toPlainText; the box must still notice that the line ends
    // changed.
    QTest::newRow("only line ends differ")
        << QByteArray("a\r\nb") << QByteArray("a\nb") << QString() << false;
}

void form_test::repeated_answer() {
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
    QVERIFY(request_ended());
    QCOMPARE(held_text(*response), QString::fromLatin1(first).replace("\r\n", "\n"));
    if (!typed.isEmpty()) QTest::keyClicks(response, typed);
    // The selection serves as a marker, because replacing the text would drop it. Places 1 to 3
    // exist even in the shortest row, where a, the break and b take up 0 to 3.
    QTextCursor selection(response->document());
    selection.setPosition(1);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    response->setTextCursor(selection);

    reg.answer(http_answer("HTTP/1.1 200 OK", second.toStdString(), "text/plain"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(request_ended());

    QCOMPARE(boxes.boxes().size(), 0);
    // The second click must send its request even when the answer turns out to be the same.
    QCOMPARE(reg.requests().size(), std::size_t(2));
    QCOMPARE(held_text(*response), QString::fromLatin1(second).replace("\r\n", "\n"));
    QCOMPARE(response->textCursor().hasSelection(), untouched);
}

void form_test::sale_print_width_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("32: one line") << 32 << QList<int>{32};
    // One character over the width of 32 goes to a line of its own; 70 splits as 32, 32 and 6.
    QTest::newRow("33: wrapped") << 33 << QList<int>{32, 1};
    QTest::newRow("70: three lines") << 70 << QList<int>{32, 32, 6};
}

void form_test::sale_print_width() {
    QFETCH(int, length);
    QFETCH(QList<int>, lines);

    fake_register reg;
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    // Digits in turn, so that a line cut one off shows.
    QString print;
    // The digit tells the place: a second line cut rightly starts at 32 and so with a 2, while a
    // cut one off would start with a 1 or a 3.
    for (int i = 0; i < length; ++i) print += QChar(u'0' + i % 10);
    control<QPlainTextEdit>(form, "sale_string_to_print")->setPlainText(print);

    QTest::mouseClick(control(form, "sale_button"), Qt::LeftButton);
    QVERIFY(request_ended());

    QStringList wrapped;
    qsizetype at = 0;
    // Cuts the expected lines out of the typed text by the lengths of the row; at runs on, so no
    // character is skipped or repeated.
    for (int line : lines) {
        wrapped << print.mid(at, line);
        at += line;
    }
    // The breaks stand between the lines and none follows the last, so a text of exactly 32 is
    // sent without a break.
    QCOMPARE(request_body(reg.last_request()),
             "sale=123&cash=150&print=" + wrapped.join("%0D%0A").toLatin1() + "&key=");
}

void form_test::pasted_text_whole_data() {
    QTest::addColumn<QString>("edit");
    for (const char* edit : {"orvo_ip", "orvo_port", "orvo_api_key", "shift_no", "transaction_no",
                             "sale_cost", "sale_income_cash"})
        QTest::newRow(edit) << edit;
}

void form_test::pasted_text_whole() {
    QFETCH(QString, edit);
    fake_register reg;
    TForm1 form;
    QVERIFY(show_active(form));
    auto* target = control<QLineEdit>(form, edit);
    // More than the 32767 characters a QLineEdit takes by default, so a field left at that limit
    // would cut the text.
    const QString pasted = QString("k").repeated(40'000);
    QGuiApplication::clipboard()->setText(pasted);
    target->setFocus();
    // Some of these fields open with a text; selecting it lets the paste replace it, so the sizes
    // can be compared directly.
    target->selectAll();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text().size(), pasted.size());

    // And all of it is sent.
    if (edit == "orvo_api_key") {
        // The form is aimed only for the key field: in the two address rows this would overwrite
        // the pasted text.
        aim_at(form, reg);
        QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);
        QVERIFY(request_ended());
        QCOMPARE(request_body(reg.last_request()), "key=" + pasted.toLatin1());
    }
}

void form_test::accessible_names_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    // The caption without its colon: a screen reader adds the control's kind.
    QTest::newRow("orvo_ip") << "orvo_ip"
                             << "Label2"
                             << "Orvo ip";
    QTest::newRow("orvo_port") << "orvo_port"
                               << "Label3"
                               << "Orvo port";
    QTest::newRow("orvo_api_key") << "orvo_api_key"
                                  << "Label4"
                                  << "Orvo api key";
    QTest::newRow("sale_cost") << "sale_cost"
                               << "Label5"
                               << "Cost";
    QTest::newRow("sale_income_cash") << "sale_income_cash"
                                      << "Label6"
                                      << "Income cash";
    QTest::newRow("sale_string_to_print") << "sale_string_to_print"
                                          << "Label7"
                                          << "String to print";
    QTest::newRow("shift_no") << "shift_no"
                              << "Label8"
                              << "Shift No";
    QTest::newRow("transaction_no") << "transaction_no"
                                    << "Label9"
                                    << "Transaction api key";
    QTest::newRow("response") << "response"
                              << "Label1"
                              << "Response";
}

void form_test::accessible_names() {
    QFETCH(QString, edit);
    QFETCH(QString, label);
    QFETCH(QString, name);
    TForm1 form;
    QVERIFY(show_active(form));
    QWidget* target = control(form, edit);
    auto* caption = control<QLabel>(form, label);
    // The buddy links the caption to its field, and the accessible name and relation checked below
    // depend on that link.
    QCOMPARE(caption->buddy(), target);
    // In a label with a buddy an ampersand would mark a shortcut letter and not be shown as
    // written.
    QVERIFY(!caption->text().contains(u'&'));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // The right name could also have been set by hand; the relation shows that the field is tied
    // to this very caption.
    bool labelled = false;
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
        labelled = labelled || other->object() == caption;
    QVERIFY(labelled);
}

void form_test::icon() {
    // No theme here knows the console, so this is the icon built in.
    const QIcon icon = console_icon();
    QVERIFY(!icon.isNull());
    // Lists the sizes the icon really holds; it could be drawn at others by scaling, which would
    // not count here.
    for (const int size : {16, 48, 256}) QVERIFY(icon.availableSizes().contains(QSize(size, size)));
}

void form_test::frames() {
    TForm1 form;
    QVERIFY(show_active(form));
    const QImage picture = form.grab().toImage();
    // The picture is in device pixels and widget geometry in logical ones, so rectangles are
    // multiplied by this before any pixel is read.
    const qreal scale = picture.devicePixelRatio();
    for (const char* name : {"response", "sale_string_to_print"}) {
        auto* box = control<QPlainTextEdit>(form, name);
        const QColor face = form.palette().color(QPalette::Window);
        const QColor base = box->palette().color(QPalette::Base);
        // Each side's outermost row of logical pixels holds a pixel that is
        // neither the window's face nor the box's inside: the frame line.
        const QRectF outer(QPointF(box->geometry().topLeft()) * scale, QSizeF(box->size()) * scale);
        // Tells whether one side of the box has a frame line. The band is one logical pixel thick
        // and lies just inside the box's edge; its bounds are rounded outwards so that each device
        // pixel it touches counts. At a scale of 1.5 a band from 12 to 13.5 covers pixels 12 and
        // 13.
        const auto band_has_line = [&](QRectF band) {
            const QRect pixels(
                QPoint(int(std::floor(band.left())), int(std::floor(band.top()))),
                QPoint(int(std::ceil(band.right())) - 1, int(std::ceil(band.bottom())) - 1));
            const int mid_x = pixels.center().x();
            const int mid_y = pixels.center().y();
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x) {
                    // Looks only across the middle of the side. Near a corner the line of the
                    // neighbouring side would lie in this band too and hide that this one is
                    // missing.
                    if (band.width() > band.height() && x != mid_x) continue;
                    if (band.height() > band.width() && y != mid_y) continue;
                    const QColor seen = picture.pixelColor(x, y);
                    if (seen != face && seen != base) return true;
                }
            return false;
        };
        // The four sides are asked one by one, so a frame open on one side fails, and the message
        // names the box.
        QVERIFY2(band_has_line({outer.left(), outer.top(), outer.width(), scale}), name);
        QVERIFY2(band_has_line({outer.left(), outer.bottom() - scale, outer.width(), scale}), name);
        QVERIFY2(band_has_line({outer.left(), outer.top(), scale, outer.height()}), name);
        QVERIFY2(band_has_line({outer.right() - scale, outer.top(), scale, outer.height()}), name);
    }
}

QTEST_MAIN(form_test)
#include "form_test.moc"
