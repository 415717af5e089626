/*
 * Drives the form through its named controls and the Qt event loop, one request at a time. sale()
 * fills the fields, presses the button and judges the outcome from the boxes and the response
 * text, then hands the entry to the ledger; read() only presses and counts. Both go through
 * press(), which returns once the request and its boxes are over. All of it shares the caller's
 * thread, so the timers for Esc and for the boxes fire only while an event loop runs.
 */
#include "window_client.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

#include "client_draws.h"
#include "text_view/exact_text_edit.h"
#include "window_boxes.h"

namespace orvo::soak {
namespace {

using namespace std::chrono_literals;

// Past every stop the soak gives the window.
constexpr int kRequestLimitMs = 30000;

// Object names of push buttons in the form. pick draws an index into this list, so adding or
// moving a name changes what a given seed presses.
const std::vector<const char*> kReadButtons = {
    "check_state_button", "get_catalogs_button", "get_items_button",
    "get_taxes_button",   "get_shifts_button",   "get_cashiers_button",
    "get_cheques_button", "get_sales_button",    "get_cheque_button"};

// The busy cursor shows exactly while a request runs.
bool request_running() { return QApplication::overrideCursor() != nullptr; }

QString qt(const std::string& text) { return QString::fromStdString(text); }

template <class T = QLineEdit>
T& control(QWidget& form, const char* name) {
    // A renamed or missing control, or one of another type, gives a null here; the throw names it.
    T* found = form.findChild<T*>(name);
    if (!found) throw std::logic_error(std::string("the window has no ") + name);
    return *found;
}

// The stand-in's answer to a sale it registered.
bool is_sale_answer(const QString& text) { return text.startsWith(R"({"result":0,)"); }

// What the window's user learns of a sale: a warning, an error, the answer
// in the response box or, for a stop before sending, nothing at all.
void read_outcome(sale_entry& sale, const window_boxes& boxes, const QString& response) {
    // Looks through all the boxes before any is taken as an error: a warning counts even when an
    // error box came first.
    for (const seen_box& box : boxes.seen())
        if (box.sale_warning) {
            sale.seen = outcome::flagged;
            sale.shown = shortened(box.text.toStdString());
            return;
        }
    if (!boxes.seen().isEmpty()) {
        sale.seen = outcome::failed;
        sale.shown = shortened("error box: " + boxes.seen().front().text.toStdString());
        return;
    }
    // No box was seen, so the response alone decides; an empty or unfamiliar one counts as failed.
    sale.seen = is_sale_answer(response) ? outcome::acknowledged : outcome::failed;
    sale.shown = shortened(response.isEmpty() ? "nothing shown" : response.toStdString());
}

}  // namespace

window_client::window_client(const register_target& target, sale_ledger& ledger,
                             const fault_switcher& faults, std::uint64_t seed)
    : target_(target), ledger_(ledger), faults_(faults), random_(seed, 300) {
    control(form_, "orvo_ip").setText(qt(target_.host));
    control(form_, "orvo_port").setText(qt(target_.port));
    control(form_, "shift_no").setText("1");
    control(form_, "transaction_no").setText("2");
    form_.show();
    form_.activateWindow();
    if (!QTest::qWaitForWindowActive(&form_))
        throw std::runtime_error("the window did not become active");
}

// The end and the stop are looked at only between requests, so a run may pass its end by one
// request and one pause.
void window_client::run_until(std::chrono::steady_clock::time_point end,
                              const std::stop_token& stop) {
    while (std::chrono::steady_clock::now() < end && !stop.stop_requested()) {
        if (random_.chance(0.6))
            sale();
        else
            read();
        QTest::qWait(static_cast<int>(draw_pause(random_).count()));
    }
}

void window_client::sale() {
    const sale_draw draw = draw_sale(random_);
    sale_entry sale = ledger_.new_sale(client_kind::window, 1);
    control(form_, "sale_cost").setText(qt(draw.sum));
    control(form_, "sale_income_cash").setText(qt(draw.cash));
    control(form_, "orvo_api_key").setText(qt(draw.wrong_key ? "wrong" : target_.key));
    control<QPlainTextEdit>(form_, "sale_string_to_print").setPlainText(qt(sale.print));
    auto& response = control<exact_text_edit>(form_, "response");
    // A new answer must not be told from the last one by its text alone.
    response.set_text(u"");
    // Made for one request, so seen() holds no box of an earlier one, and made before the press,
    // so that its timer already polls when a box opens.
    const window_boxes boxes;
    // Read before the press, and rules_to after it, so that the span covers every rule set the
    // request may have met.
    sale.rules_from = faults_.oldest_in_force();
    press("sale_button", boxes);
    sale.rules_to = faults_.newest_in_force();
    read_outcome(sale, boxes, response.text());
    ledger_.add(std::move(sale));
}

void window_client::read() {
    // The sale before may have left a wrong key in the field.
    control(form_, "orvo_api_key").setText(qt(target_.key));
    const window_boxes boxes;
    press(random_.pick(kReadButtons), boxes);
    ledger_.count_read();
}

void window_client::press(const char* button_name, const window_boxes& boxes) {
    // Never a press while the window names another register.
    if (control(form_, "orvo_ip").text() != qt(target_.host))
        throw std::logic_error("the window is not aimed at the stand-in");
    // Local to the press: leaving the function ends it, so a late Esc cannot hit the next request.
    QTimer escape;
    escape.setSingleShot(true);
    // Esc on an open box would close it unread.
    QObject::connect(&escape, &QTimer::timeout, [this, &boxes] {
        // An Esc due after the request has ended, or while a box is open, is dropped and not tried
        // again.
        if (!request_running() || boxes.any_open()) return;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &form_, Qt::Key_Escape);
    });
    // Started before the click, so the time drawn also covers whatever the click itself sets off.
    escape.start(draw_stop(random_));
    QTest::mouseClick(&control<QPushButton>(form_, button_name), Qt::LeftButton);
    // Waiting runs the event loop, in which the boxes get closed. Both conditions are needed, as a
    // box can still be open when the cursor is back to normal.
    if (!QTest::qWaitFor([&boxes] { return !request_running() && !boxes.any_open(); },
                         kRequestLimitMs))
        throw std::runtime_error(std::string("the window's request by ") + button_name +
                                 " outlived its stop");
    QCoreApplication::processEvents();
}

}  // namespace orvo::soak
