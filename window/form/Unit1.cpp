#include "Unit1.h"

#include <limits>

#include "boxes/sale_warning.h"
#include "design_font.h"
#include "frame_style.h"
#include "label_fit.h"
#include "requests/request_runner.h"
#include "text_boundary.h"
#include "text_view/response_box.h"

namespace {

using orvo::text;

constexpr std::uint8_t print_width = 32;

using keyed_operation = text (*)(const text& host, const text& port, const text& key,
                                 std::stop_token stop, const orvo::observer& watch);
using numbered_operation = text (*)(const text& host, const text& port, const text& number,
                                    const text& key, std::stop_token stop,
                                    const orvo::observer& watch);

// Taking the operation as a pointer of this type picks its overload with a
// stop token.
keyed_operation keyed(keyed_operation operation) { return operation; }

auto numbered(numbered_operation operation, const QLineEdit& number) {
    return [operation, number_text = text_of(number)](const text& host, const text& port,
                                                      const text& key, std::stop_token stop,
                                                      const orvo::observer& watch) {
        return operation(host, port, number_text, key, std::move(stop), watch);
    };
}

auto sale_of(const QLineEdit& cost, const QLineEdit& cash, const QPlainTextEdit& print) {
    return [cost_text = text_of(cost), cash_text = text_of(cash), print_text = text_of(print)](
               const text& host, const text& port, const text& key, std::stop_token stop,
               const orvo::observer& watch) {
        return orvo::sale(host, port, cost_text, cash_text, key, print_text, print_width,
                          std::move(stop), watch);
    };
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    // The design's font is set in pixels, which the design file cannot hold.
    apply_design_font(*this);
    setupUi(this);
    fit_labels_to_text(*this);
    keep_frames_whole(*this);
    // The design's edits have no length limit; the toolkit's default one
    // would cut a pasted text without a sign.
    for (QLineEdit* edit : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        edit->setMaxLength(std::numeric_limits<int>::max());

    runner_ = std::make_unique<request_runner>(
        *this, *response->viewport(),
        [this](const text& answer) { show_response(*response, answer); });

    connect(check_state_button, &QPushButton::clicked, this, &TForm1::check_state_buttonClick);
    connect(get_catalogs_button, &QPushButton::clicked, this, &TForm1::get_catalogs_buttonClick);
    connect(get_items_button, &QPushButton::clicked, this, &TForm1::get_items_buttonClick);
    connect(get_taxes_button, &QPushButton::clicked, this, &TForm1::get_taxes_buttonClick);
    connect(get_shifts_button, &QPushButton::clicked, this, &TForm1::get_shifts_buttonClick);
    connect(get_cashiers_button, &QPushButton::clicked, this, &TForm1::get_cashiers_buttonClick);
    connect(get_cheques_button, &QPushButton::clicked, this, &TForm1::get_cheques_buttonClick);
    connect(get_sales_button, &QPushButton::clicked, this, &TForm1::get_sales_buttonClick);
    connect(get_cheque_button, &QPushButton::clicked, this, &TForm1::get_cheque_buttonClick);
    connect(sale_button, &QPushButton::clicked, this, &TForm1::sale_buttonClick);

    // Takes effect when the window is first activated.
    orvo_ip->setFocus();
}

// Out of line, where request_runner is complete. A request still running is
// stopped and its worker joined before the controls go.
TForm1::~TForm1() = default;

void TForm1::fill_connection(const connection_fields& fields) {
    if (fields.host) orvo_ip->setText(*fields.host);
    if (fields.port) orvo_port->setText(*fields.port);
    if (fields.key) orvo_api_key->setText(*fields.key);
}

void TForm1::check_state_buttonClick() { request(keyed(orvo::check_state)); }
void TForm1::get_catalogs_buttonClick() { request(keyed(orvo::get_catalogs)); }
void TForm1::get_items_buttonClick() { request(keyed(orvo::get_items)); }
void TForm1::get_taxes_buttonClick() { request(keyed(orvo::get_taxes)); }
void TForm1::get_shifts_buttonClick() { request(keyed(orvo::get_shifts)); }
void TForm1::get_cashiers_buttonClick() { request(keyed(orvo::get_cashiers)); }
void TForm1::get_cheques_buttonClick() { request(numbered(orvo::get_shift_cheques, *shift_no)); }
void TForm1::get_sales_buttonClick() { request(numbered(orvo::get_shift_sales, *shift_no)); }
void TForm1::get_cheque_buttonClick() { request(numbered(orvo::get_transaction, *transaction_no)); }
void TForm1::sale_buttonClick() {
    request(sale_of(*sale_cost, *sale_income_cash, *sale_string_to_print),
            [this] { sale_cancelled_after_sending(); });
}

void TForm1::request(const register_call& call, std::function<void()> after_sent) {
    const text host = text_of(*orvo_ip);
    const text port = text_of(*orvo_port);
    const text key = text_of(*orvo_api_key);
    runner_->start(
        to_qstring(host) + u':' + to_qstring(port),
        [call, host, port, key](std::stop_token stop, const orvo::observer& watch) {
            return call(host, port, key, std::move(stop), watch);
        },
        std::move(after_sent));
}

void TForm1::sale_cancelled_after_sending() {
    show_response(*response, {});
    warn_sale_may_be_registered(*this);
}
