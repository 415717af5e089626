// Requests run off the window's thread: while a register is slow or silent
// the window keeps painting and answering, takes no input, shows what it
// waits for, and Esc gives up in every phase without a trace.

// Clicks travel as a desktop's do, through the window, and not straight to a
// control: that is where input is held back while a request runs.
#define QTEST_QPA_MOUSE_HANDLING

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <memory>
#include <vector>

#include "box_watcher.h"
#include "fake_register.h"
#include "form/Unit1.h"
#include "form_support.h"
#include "full_listener.h"
#include "wine.h"

using namespace std::chrono_literals;
using orvo::test::action;
using orvo::test::fake_register;
using orvo::test::full_listener;
using orvo::test::http_answer;

namespace {

// Drives a real TForm1 with simulated clicks and keys against a scripted local register and checks
// what the window does between a button press and the end of its request. The tests set up the
// register, show the form, aim it at the register's port and press a button, then wait for a known
// phase before sending Esc or letting the script end the request. Watchers for error and warning
// boxes are created before the press, so that a box it raises is counted. Methods ending in _data
// supply the rows for the test whose name they extend. The helpers read the waiting panel and the
// form's direct children, which the tests compare with the list below.
const QStringList designed_children = {"Label2",
                                       "Label3",
                                       "Label4",
                                       "Label5",
                                       "Label6",
                                       "Label7",
                                       "Label8",
                                       "Label9",
                                       "Label1",
                                       "check_state_button",
                                       "orvo_ip",
                                       "orvo_port",
                                       "orvo_api_key",
                                       "get_catalogs_button",
                                       "get_items_button",
                                       "sale_button",
                                       "sale_cost",
                                       "sale_income_cash",
                                       "sale_string_to_print",
                                       "get_taxes_button",
                                       "get_cashiers_button",
                                       "get_shifts_button",
                                       "get_cheques_button",
                                       "get_sales_button",
                                       "get_cheque_button",
                                       "shift_no",
                                       "transaction_no",
                                       "response"};

// Lists direct child widgets only, in the order Qt holds them, so a comparison with the designed
// list fails on an added, missing or restacked control. A widget without a name would still show
// up, as an empty string.
QStringList widget_children(const QWidget& form) {
    QStringList names;
    for (QObject* child : form.children())
        if (child->isWidgetType()) names << child->objectName();
    return names;
}

// Looks the panel up afresh on each call, since it comes and goes with a request. Null means no
// panel exists, which the tests use as the sign that a request left nothing behind. The search
// starts at the response box, so a panel found here is not one of the form's direct children.
QWidget* waiting_panel_of(QWidget& form) {
    return control(form, "response")->findChild<QWidget*>("waiting");
}

// Every text the waiting panel shows, in reading order.
QStringList panel_texts(QWidget& form) {
    // Stays empty while there is no panel, so callers can start polling before it appears. Labels
    // that are hidden are included too.
    QStringList texts;
    if (QWidget* panel = waiting_panel_of(form))
        for (auto* label : panel->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// Polls for up to 10 seconds while events keep being processed, so the panel can be created and
// updated meanwhile. The text must equal a whole label, not just part of one. A timeout returns
// false for the caller's QVERIFY to report.
bool panel_shows(QWidget& form, const QString& text) {
    return QTest::qWaitFor([&] { return panel_texts(form).contains(text); }, 10000);
}

// Notes each paint of a widget.
class paint_counter : public QObject {
public:
    // Counting starts at construction, so paints from first showing the window do not count if
    // they were delivered before.
    explicit paint_counter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false passes every event on; true would swallow the paint and the widget would
        // stay undrawn.
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The head promises 1000 body bytes and only 3 follow, so a client that trusts the length keeps
// waiting in the middle of the body.
const std::string body_begun = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc";

}  // namespace

// Qt Test runs the private slots in the order declared here and calls a matching _data slot before
// its test. Each test, and each row of it, builds its own register and form as locals, so no state
// passes from one to the next.
class request_test : public QObject {
    Q_OBJECT

private slots:
    void window_lives_while_register_is_silent();
    void escape_cancels_data();
    void escape_cancels();
    void input_during_request_dropped();
    void waiting_shown_data();
    void waiting_shown();
    void sale_cancelled_data();
    void sale_cancelled();
    void uncertain_sale_data();
    void uncertain_sale();
};

// Shows that the event loop keeps turning by counting timer ticks and a paint while the register
// holds its answer back. The register is declared before the form, so the form is destroyed first.
void request_test::window_lives_while_register_is_silent() {
    fake_register reg;
    reg.script({action::read_request(), action::hold()});
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    auto* response = control<QPlainTextEdit>(form, "response");

    QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);
    QVERIFY(reg.wait_for_requests(1, 10s));

    // Counting begins once the request has reached the register, so the ticks fall in the silent
    // wait. Twenty ticks at 10 ms need about 200 ms of running event loop; a blocked window thread
    // would deliver none.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    // A text edit draws its content on its viewport, so the paint events to count arrive there and
    // not at the edit itself.
    paint_counter painted(*response->viewport());
    // Only schedules a paint; it is the event loop that must deliver it, which is what is being
    // tested.
    response->viewport()->update();
    QTRY_VERIFY(ticks >= 20 && painted.paints > 0);
    // The ticks prove something only if the request was still pending while they were counted.
    QVERIFY(request_running());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(request_ended());
}

// Each row stops the request in another phase. The shown text and the read flag tell the test how
// to recognise that phase; an empty text means the panel is not consulted.
void request_test::escape_cancels_data() {
    QTest::addColumn<bool>("unanswered");
    QTest::addColumn<std::vector<action>>("script");
    QTest::addColumn<QString>("shown");  // the panel's line that marks the phase
    QTest::addColumn<bool>("read");      // the register read the request

    // The script is empty because this row aims at the full listener, not at the scripted
    // register.
    QTest::newRow("connecting") << true << std::vector<action>{} << QString("Connecting…") << false;
    // The register accepts but never reads. The request can still leave the window into the socket
    // buffers, so the panel reports it sent while the read flag stays false.
    QTest::newRow("request not read") << false << std::vector<action>{action::hold()}
                                      << QString("Request sent, no answer yet") << false;
    QTest::newRow("request read, no answer")
        << false << std::vector<action>{action::read_request(), action::hold()} << QString()
        << true;
    // The answer breaks off inside a header name, so the head is never complete and no body length
    // is known.
    QTest::newRow("in the head") << false
                                 << std::vector<action>{action::read_request(),
                                                        action::send("HTTP/1.1 200 OK\r\nContent-"),
                                                        action::hold()}
                                 << QString() << true;
    QTest::newRow("in the body") << false
                                 << std::vector<action>{action::read_request(),
                                                        action::send(body_begun), action::hold()}
                                 << QString("3 of 1,000 bytes received") << true;
}

// Cancels a read in the phase given by the row and checks that it leaves no box, no panel and no
// change to the response, then that a new request works.
void request_test::escape_cancels() {
    QFETCH(bool, unanswered);
    QFETCH(std::vector<action>, script);
    QFETCH(QString, shown);
    QFETCH(bool, read);

    // Both listeners exist in every row, and the unanswered column picks the one whose port the
    // form gets.
    full_listener silent;
    fake_register reg;
    reg.script(script);
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, unanswered ? silent.port_text() : reg.port_text());
    auto* response = control<QPlainTextEdit>(form, "response");
    // Stands for an earlier answer, so that clearing or overwriting the box on cancel would be
    // noticed.
    response->setPlainText("kept");
    box_watcher boxes;
    warning_watcher warnings;

    QTest::mouseClick(control(form, "get_items_button"), Qt::LeftButton);
    // Esc must not be sent before the phase is reached, so the test waits for whichever marks the
    // row has: the register's count, the panel's text or both.
    if (read) QVERIFY(reg.wait_for_requests(1, 10s));
    if (!shown.isEmpty()) QVERIFY(panel_shows(form, shown));
    QVERIFY(request_running());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(request_ended());

    // Lets events already queued run first; a box raised by one of them would otherwise come after
    // the counts below.
    QVERIFY(events_flushed());
    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(warnings.boxes().size(), 0);
    QCOMPARE(response->toPlainText(), QString("kept"));
    QVERIFY(!waiting_panel_of(form));

    // The next press works at once.
    fake_register next;
    // A second register on its own port shows that the form takes a new address straight after a
    // cancel. Its answer must replace the kept text.
    next.answer(http_answer("HTTP/1.1 200 OK", "next"));
    aim_at(form, next);
    QTest::mouseClick(control(form, "get_taxes_button"), Qt::LeftButton);
    QVERIFY(request_ended());
    QCOMPARE(response->toPlainText(), QString("next"));
}

// Sends clicks, keys and typing while a sale is pending and checks that none acts, either at once
// or after the request ends.
void request_test::input_during_request_dropped() {
    fake_register reg;
    reg.script({action::read_request(), action::hold()});
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    auto* key = control<QLineEdit>(form, "orvo_api_key");
    auto* sale = control(form, "sale_button");

    warning_watcher warnings;
    QTest::mouseClick(sale, Qt::LeftButton);
    QVERIFY(reg.wait_for_requests(1, 10s));
    // Fixes the starting point: focus is on the sale button, and the checks after the dropped
    // input compare with it.
    QCOMPARE(QApplication::focusWidget(), sale);

    // Presses of every kind, and typing into an edit that a click would focus.
    QTest::mouseClick(sale, Qt::LeftButton);
    QTest::keyClick(sale, Qt::Key_Space);
    QTest::keyClick(sale, Qt::Key_Return);
    QTest::mouseClick(control(form, "check_state_button"), Qt::LeftButton);
    // Had this click moved the focus, the typing would land in the edit, since the keys go to
    // whichever widget has focus.
    QTest::mouseClick(key, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    QCOMPARE(QApplication::focusWidget(), sale);
    QCOMPARE(key->text(), QString());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(request_ended());
    // Nothing was kept to run once the request is over.
    QVERIFY(events_flushed());
    // A press that was held back and replayed would start a request now, after the first one
    // ended.
    QVERIFY(!request_running());
    // The sale went out, so its warning came; the window's focus is where it
    // was, for when the window is active again.
    QCOMPARE(warnings.boxes().size(), 1);
    // Counts over the whole test: had any extra press on the sale or state button got through, the
    // register would have seen a second request.
    QCOMPARE(reg.requests().size(), std::size_t(1));
    // Asks the form rather than the application, because a form remembers its focus widget even
    // while another window is active.
    QCOMPARE(form.focusWidget(), sale);
    QCOMPARE(key->text(), QString());
}

// The share is the bar's expected value: 3 of 1000 bytes gives 3 per mille. A negative share means
// that the bar must be hidden.
void request_test::waiting_shown_data() {
    QTest::addColumn<std::string>("sent");
    QTest::addColumn<QString>("received");
    QTest::addColumn<int>("share");  // per mille; -1: no bar

    QTest::newRow("length known") << body_begun << QString("^3 of 1,000 bytes received$") << 3;
    // The chunk size is hexadecimal, so 10 announces 16 bytes, of which 3 arrive. Chunked answers
    // give no total, so there is no share to show, and the pattern accepts any byte count.
    QTest::newRow("chunked") << std::string(
                                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                    "10\r\nabc")
                             << QString("^\\d+ bytes received$") << -1;
}

// Holds an answer in mid-body and checks the panel's texts, bar and place, and that the form's own
// controls stay as they were.
void request_test::waiting_shown() {
    QFETCH(std::string, sent);
    QFETCH(QString, received);
    QFETCH(int, share);

    fake_register reg;
    reg.script({action::read_request(), action::send(sent), action::hold()});
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, reg);
    auto* response = control(form, "response");
    // Taken before the press, as the reference for the comparison made while the panel is up.
    QList<QRect> places;
    for (QObject* child : form.children())
        if (child->isWidgetType()) places << static_cast<QWidget*>(child)->geometry();

    QTest::mouseClick(control(form, "get_items_button"), Qt::LeftButton);
    // Exactly one label must match the row's pattern. Waiting for it also ensures that body bytes
    // have arrived before the other texts are read.
    QTRY_VERIFY(panel_texts(form).filter(QRegularExpression(received)).size() == 1);

    // One snapshot serves the checks that follow, as the texts may change while the request runs.
    const QStringList texts = panel_texts(form);
    const QString target = "Waiting for 127.0.0.1:" + QString::fromStdU16String(reg.port_text());
    QVERIFY2(texts.contains(target), qPrintable(texts.join(" | ")));
    QVERIFY(texts.contains("Press Esc to cancel"));
    // The seconds vary from run to run, so only the form is checked: digits, a point, one digit
    // and the unit, as in 0.4 s.
    QVERIFY(!texts.filter(QRegularExpression("^\\d+\\.\\d s$")).isEmpty());
    // The lookup finds a hidden bar as well, so the row without a length can ask for its
    // visibility too.
    auto* bar = waiting_panel_of(form)->findChild<QProgressBar*>();
    QCOMPARE(bar->isVisible(), share >= 0);
    if (share >= 0) QCOMPARE(bar->value(), share);
    // Over the response box; the design's controls neither moved nor changed.
    QVERIFY(waiting_panel_of(form)->isVisible());
    // Geometry is relative to the parent and the viewport's rectangle starts at 0,0, so the panel
    // must sit at its parent's origin and have the viewport's full size.
    QCOMPARE(waiting_panel_of(form)->geometry(),
             static_cast<QPlainTextEdit*>(response)->viewport()->rect());
    // Checked while the panel is showing: it must not have become a direct child of the form.
    QCOMPARE(widget_children(form), designed_children);
    QList<QRect> now;
    for (QObject* child : form.children())
        if (child->isWidgetType()) now << static_cast<QWidget*>(child)->geometry();
    QCOMPARE(now, places);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(request_ended());
    QVERIFY(!waiting_panel_of(form));
}

// Esc after a sale's request went out, wholly or in part, leaves the register
// maybe having registered it: the window warns and drops the old answer.
// Before any byte went out, nothing changes.
void request_test::sale_cancelled_data() {
    QTest::addColumn<bool>("unanswered");
    QTest::addColumn<std::vector<action>>("script");
    QTest::addColumn<bool>("warned");

    // No connection is accepted, so no byte of the sale can have gone out and no warning is due.
    QTest::newRow("never accepted") << true << std::vector<action>{} << false;
    // The register takes a single byte and then pauses for longer than the test waits. Even a
    // request read only in part must count as possibly registered.
    QTest::newRow("first bytes read")
        << false << std::vector<action>{action::read_part(1), action::pause(60s)} << true;
    QTest::newRow("request read, no answer")
        << false << std::vector<action>{action::read_request(), action::hold()} << true;
    QTest::newRow("in the body") << false
                                 << std::vector<action>{action::read_request(),
                                                        action::send(body_begun), action::hold()}
                                 << true;
}

// Cancels a sale and checks one of two outcomes: an untouched window if nothing went out, or one
// warning and an emptied response box if something did.
void request_test::sale_cancelled() {
    QFETCH(bool, unanswered);
    QFETCH(std::vector<action>, script);
    QFETCH(bool, warned);

    full_listener silent;
    fake_register reg;
    reg.script(script);
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, unanswered ? silent.port_text() : reg.port_text());
    auto* response = control<QPlainTextEdit>(form, "response");
    response->setPlainText("the previous sale's answer");
    QList<QRect> places;
    for (QObject* child : form.children())
        if (child->isWidgetType()) places << static_cast<QWidget*>(child)->geometry();
    box_watcher errors;
    warning_watcher warnings;

    QTest::mouseClick(control(form, "sale_button"), Qt::LeftButton);
    // A register that is never reached has no request to report, so the panel's text marks the
    // phase instead.
    if (unanswered)
        QVERIFY(panel_shows(form, "Connecting…"));
    else
        QVERIFY(reg.wait_for_requests(1, 10s));
    QVERIFY(request_running());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(request_ended());
    QVERIFY(events_flushed());

    QCOMPARE(errors.boxes().size(), 0);
    if (!warned) {
        QCOMPARE(warnings.boxes().size(), 0);
        QCOMPARE(response->toPlainText(), QString("the previous sale's answer"));
        return;
    }
    // Must precede the access to the first box: a failed comparison leaves the test, so front() is
    // not called on an empty list.
    QCOMPARE(warnings.boxes().size(), 1);
    const seen_box& box = warnings.boxes().front();
    // The warning is a length-delimited UTF-8 text, hence data and size. The comparison after this
    // one spells the wording out, so a changed constant fails there even though it passes here.
    QCOMPARE(box.text, QString::fromUtf8(orvo::kUncertainSaleWarning.data(),
                                         qsizetype(orvo::kUncertainSaleWarning.size())) +
                           "\n\nOperation cancelled.");
    QCOMPARE(box.text, QString("The sale's request went out, but no whole answer came back: the "
                               "register may have registered it. Check the shift's sales before "
                               "sending it again.\n\nOperation cancelled."));
    QVERIFY(box.warning_icon);
    QCOMPARE(box.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(box.button_count, 1);
    // Compares addresses: the box must belong to this very form.
    QCOMPARE(box.parent, &form);
    QVERIFY(box.modal);
    QCOMPARE(box.title,
             "window_request_tests - 127.0.0.1:" +
                 QString::fromStdU16String(unanswered ? silent.port_text() : reg.port_text()));
    // The earlier answer must be gone, so that it cannot be taken for the answer to the cancelled
    // sale.
    QCOMPARE(response->toPlainText(), QString());
    // Nothing of the design moved.
    QCOMPARE(widget_children(form), designed_children);
    QList<QRect> now;
    for (QObject* child : form.children())
        if (child->isWidgetType()) now << static_cast<QWidget*>(child)->geometry();
    QCOMPARE(now, places);
}

// A sale that fails once its request went out, whatever ended it, may have
// been registered: the response box is emptied and one warning box names the
// failure. A read, a whole refusal, or a failure before anything went out
// show the error box and keep the response.
void request_test::uncertain_sale_data() {
    // Rows pair a button and a way of failing with the message and the kind of box expected. The
    // same reset and the same cut answer appear for a sale and for a read, so only the button
    // decides between warning and error there.
    QTest::addColumn<QString>("button");
    QTest::addColumn<std::vector<action>>("script");  // empty: nobody listens
    QTest::addColumn<QString>("message");             // as the box shows it
    QTest::addColumn<bool>("warned");

    // Promises 10 body bytes but carries 4, so closing the connection afterwards leaves the answer
    // incomplete.
    const std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf";
    const QString reset = "Socket Error # 10054\nConnection reset by peer.";
    const QString closed = "Connection Closed Gracefully.";
    QTest::newRow("sale reset") << "sale_button"
                                << std::vector<action>{action::read_request(), action::reset()}
                                << reset << true;
    QTest::newRow("sale closed before the answer")
        << "sale_button" << std::vector<action>{action::read_request(), action::close()} << closed
        << true;
    QTest::newRow("sale answer cut short")
        << "sale_button"
        << std::vector<action>{action::read_request(), action::send(cut), action::close()} << closed
        << true;
    // The refusal arrives whole, so the sale's outcome is not in doubt. Its body, x, is not a
    // number, and that is what the error box reports.
    QTest::newRow("sale refused whole, no number")
        << "sale_button"
        << std::vector<action>{action::read_request(),
                               action::send(http_answer("HTTP/1.1 400 Bad Request", "x")),
                               action::close()}
        << "'x' is not a valid integer value." << false;
    // With an empty script the test removes the register before the press, so the connection is
    // refused and no request goes out.
    QTest::newRow("sale not connected") << "sale_button" << std::vector<action>{}
                                        << "Socket Error # 10061\nConnection refused." << false;
    QTest::newRow("read reset") << "get_sales_button"
                                << std::vector<action>{action::read_request(), action::reset()}
                                << reset << false;
    QTest::newRow("read answer cut short")
        << "get_sales_button"
        << std::vector<action>{action::read_request(), action::send(cut), action::close()} << closed
        << false;
}

// Lets the script, not Esc, end the request, then checks that exactly one box of the right kind
// appeared and what became of the old response.
void request_test::uncertain_sale() {
    QFETCH(QString, button);
    QFETCH(std::vector<action>, script);
    QFETCH(QString, message);
    QFETCH(bool, warned);
    // Wine reads a reset as an orderly close; either way the request went out.
    if (orvo::test::under_wine() && message.startsWith("Socket Error # 10054"))
        message = "Connection Closed Gracefully.";

    // Held by pointer so that it can be destroyed early, which frees the port for the refused row.
    // The port is read first because the form and the expected title still need it afterwards.
    auto reg = std::make_unique<fake_register>();
    const std::u16string port = reg->port_text();
    if (script.empty())
        reg.reset();
    else
        reg->script(script);
    TForm1 form;
    QVERIFY(show_active(form));
    aim_at(form, port);
    auto* response = control<QPlainTextEdit>(form, "response");
    response->setPlainText("the previous sale's answer");
    box_watcher errors;
    QString copied;
    // The copy has to be made while the box is open, so it happens in the watcher's callback; the
    // text is kept in a local and compared once the request has ended.
    box_watcher warnings(
        [&copied](error_box& box) {
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
        },
        box_kind::sale_warnings);

    QTest::mouseClick(control(form, button), Qt::LeftButton);
    QVERIFY(request_ended());
    QVERIFY(events_flushed());

    const QString title = "window_request_tests - 127.0.0.1:" + QString::fromStdU16String(port);
    // Rows without a warning end here: one error box with the plain message, and the old response
    // still in place.
    if (!warned) {
        QCOMPARE(warnings.boxes().size(), 0);
        QCOMPARE(errors.boxes().size(), 1);
        QCOMPARE(errors.boxes().front().text, message);
        QCOMPARE(errors.boxes().front().title, title);
        QCOMPARE(response->toPlainText(), QString("the previous sale's answer"));
        return;
    }
    QCOMPARE(errors.boxes().size(), 0);
    QCOMPARE(warnings.boxes().size(), 1);
    const seen_box& box = warnings.boxes().front();
    QCOMPARE(box.text, QString::fromUtf8(orvo::kUncertainSaleWarning.data(),
                                         qsizetype(orvo::kUncertainSaleWarning.size())) +
                           "\n\n" + message);
    QVERIFY(box.warning_icon);
    QCOMPARE(box.button_count, 1);
    QCOMPARE(box.title, title);
    QCOMPARE(response->toPlainText(), QString());
    // Ctrl+C copies the whole box: title, warning and failure (its line
    // breaks as they came), button.
    const QString rule = "---------------------------\n";
    // Line breaks are normalised first, as the clipboard may hold carriage returns. The expected
    // text is a rule, the title, a rule, the box's text, a rule, the button's caption padded with
    // three spaces, and a closing rule.
    QCOMPARE(copied.replace("\r\n", "\n"),
             rule + title + "\n" + rule + box.text + "\n" + rule + "OK   \n" + rule);
}

// Supplies main(), which creates the application object the widgets need and runs the slots. The
// moc output is included below because the Q_OBJECT class is defined in this source file, not in a
// header.
QTEST_MAIN(request_test)
#include "request_test.moc"
