#include "Unit1.h"

#include <orvo/typed_address.h>

#include <limits>
#include <optional>

#include "boxes/error_report.h"

#include "design_font.h"
#include "frame_style.h"
#include "label_fit.h"
#include "requests/request_runner.h"
#include "text_boundary.h"
#include "text_view/response_box.h"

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
        [this](const orvo::text& answer) { show_response(*response, answer); });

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

void TForm1::check_state_buttonClick() { request(orvo::operation::check_state); }
void TForm1::get_catalogs_buttonClick() { request(orvo::operation::catalogs); }
void TForm1::get_items_buttonClick() { request(orvo::operation::items); }
void TForm1::get_taxes_buttonClick() { request(orvo::operation::taxes); }
void TForm1::get_shifts_buttonClick() { request(orvo::operation::shifts); }
void TForm1::get_cashiers_buttonClick() { request(orvo::operation::cashiers); }
void TForm1::get_cheques_buttonClick() { request(orvo::operation::shift_cheques); }
void TForm1::get_sales_buttonClick() { request(orvo::operation::shift_sales); }
void TForm1::get_cheque_buttonClick() { request(orvo::operation::transaction); }
void TForm1::sale_buttonClick() { request(orvo::operation::sale); }

orvo::operands TForm1::operands_for(orvo::operand_kind kind) const {
    switch (kind) {
    case orvo::operand_kind::shift: return {.number = text_of(*shift_no)};
    case orvo::operand_kind::transaction: return {.number = text_of(*transaction_no)};
    case orvo::operand_kind::sale:
        return {.sale = text_of(*sale_cost),
                .cash = text_of(*sale_income_cash),
                .print = text_of(*sale_string_to_print),
                .width = orvo::kPrintWidth};
    case orvo::operand_kind::none: break;
    }
    return {};
}

void TForm1::request(orvo::operation id) {
    const std::optional<orvo::register_address> at = typed_address();
    if (!at) return;
    const orvo::text key = text_of(*orvo_api_key);
    const orvo::operands in = operands_for(orvo::entry_of(id).operand);
    runner_->start(
        to_qstring(at->host) + u':' + to_qstring(at->port),
        [id, at = *at, key, in](std::stop_token stop, const orvo::observer& watch) {
            // A code the table has no text for shows as the register wrote it:
            // an empty box would read as an empty successful answer.
            orvo::text code;
            orvo::observer own = watch;
            own.refusal_code = [&code](std::u16string_view c) { code = c; };
            orvo::text answer = orvo::perform(id, at, key, in, std::move(stop), own);
            return answer.empty() && !code.empty() ? code : answer;
        },
        id == orvo::operation::sale);
}

// Nothing is sent to a register nobody named: a port that is no port number,
// or a host that holds a port, is told in a box instead.
std::optional<orvo::register_address> TForm1::typed_address() {
    const orvo::text host = text_of(*orvo_ip);
    const orvo::text port = text_of(*orvo_port);
    const auto typed = [](const QLabel& label, const orvo::text& text) {
        return label.text() + QStringLiteral(": '") + to_qstring(text) + u'\'';
    };
    if (orvo::holds_port(host)) {
        report_message(*this, typed(*Label2, host) +
                                  QStringLiteral(" holds a port: type it into ") + Label3->text());
        return std::nullopt;
    }
    if (!orvo::is_port_number(port)) {
        report_message(
            *this, typed(*Label3, port) + QStringLiteral(" is not a port number from 1 to 65535"));
        return std::nullopt;
    }
    return orvo::register_address{orvo::bracketed(host), port};
}
