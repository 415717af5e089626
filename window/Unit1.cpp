/*
 * Turns a press of one of the window's ten buttons into one orvo call and shows its result in
 * response. The constructor builds the design and connects the buttons. After that each handler
 * gives run_handler a lambda that reads the edits, makes the call and passes the result to
 * show_response. The address, port and key edits are shared by all the handlers, which keep no
 * copy of the texts and do no checks of their own.
 */
#include "Unit1.h"

#include <orvo/orvo.h>

#include "design_font.h"
#include "error_report.h"
#include "label_fit.h"
#include "response_box.h"
#include "text_boundary.h"

namespace {

// Handed to orvo::sale together with the text to print. The type ends at 255: a constant of 256
// would wrap to 0.
constexpr std::uint8_t print_width = 32;

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    // The design's font is set in pixels, which the design file cannot hold.
    apply_design_font(*this);
    // Creates the child widgets; the button and edit pointers used below are not set before this
    // call.
    setupUi(this);
    // Has to follow both steps above: the labels must exist, and the room their text needs depends
    // on the font.
    fit_labels_to_text(*this);

    // The handlers' names do not fit the on_object_signal pattern that Qt connects by itself, so a
    // new button does nothing until it has its line here.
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

void TForm1::check_state_buttonClick()
{
    // Reading, calling and showing all happen inside the lambda, so whatever they throw passes
    // through run_handler before it could reach Qt's event loop. The call is evaluated first: if
    // it throws, show_response is not entered.
    run_handler(*this, [this] {
        show_response(*response, orvo::check_state(text_of(*orvo_ip), text_of(*orvo_port),
                                                   text_of(*orvo_api_key)));
    });
}

void TForm1::get_catalogs_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response, orvo::get_catalogs(text_of(*orvo_ip), text_of(*orvo_port),
                                                    text_of(*orvo_api_key)));
    });
}

void TForm1::get_items_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response, orvo::get_items(text_of(*orvo_ip), text_of(*orvo_port),
                                                 text_of(*orvo_api_key)));
    });
}

void TForm1::get_taxes_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response, orvo::get_taxes(text_of(*orvo_ip), text_of(*orvo_port),
                                                 text_of(*orvo_api_key)));
    });
}

void TForm1::get_shifts_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response, orvo::get_shifts(text_of(*orvo_ip), text_of(*orvo_port),
                                                  text_of(*orvo_api_key)));
    });
}

void TForm1::get_cashiers_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response, orvo::get_cashiers(text_of(*orvo_ip), text_of(*orvo_port),
                                                    text_of(*orvo_api_key)));
    });
}

// The shift number goes between the port and the key, not at the end.
void TForm1::get_cheques_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response,
                      orvo::get_shift_cheques(text_of(*orvo_ip), text_of(*orvo_port),
                                              text_of(*shift_no), text_of(*orvo_api_key)));
    });
}

// Reads the same shift_no as get_cheques_buttonClick, so one typed number serves both buttons.
void TForm1::get_sales_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response,
                      orvo::get_shift_sales(text_of(*orvo_ip), text_of(*orvo_port),
                                            text_of(*shift_no), text_of(*orvo_api_key)));
    });
}

// Looks up by transaction_no through get_transaction; shift_no plays no part.
void TForm1::get_cheque_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response,
                      orvo::get_transaction(text_of(*orvo_ip), text_of(*orvo_port),
                                            text_of(*transaction_no), text_of(*orvo_api_key)));
    });
}

// The key is not last here: the text to print and its width follow it. Cost and cash go on as the
// typed text, with no conversion to numbers in this handler.
void TForm1::sale_buttonClick()
{
    run_handler(*this, [this] {
        show_response(*response,
                      orvo::sale(text_of(*orvo_ip), text_of(*orvo_port), text_of(*sale_cost),
                                 text_of(*sale_income_cash), text_of(*orvo_api_key),
                                 text_of(*sale_string_to_print), print_width));
    });
}
