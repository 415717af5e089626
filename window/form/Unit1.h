// The console's only window: connection data, operation inputs, ten buttons
// and the response box.
#pragma once

#include <orvo/orvo.h>

#include <QWidget>

#include <memory>
#include <optional>

#include "connection_fields.h"
#include "ui_Unit1.h"

class request_runner;

class TForm1 : public QWidget, private Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Puts the register's connection data given at start into its fields.
    void fill_connection(const connection_fields& fields);

private:
    void check_state_buttonClick();
    void get_catalogs_buttonClick();
    void get_items_buttonClick();
    void get_taxes_buttonClick();
    void get_shifts_buttonClick();
    void get_cashiers_buttonClick();
    void get_cheques_buttonClick();
    void get_sales_buttonClick();
    void get_cheque_buttonClick();
    void sale_buttonClick();

    // Reads the connection data and the operation's own inputs as the button
    // is pressed and runs the call off the window's thread; its answer
    // replaces `response`.
    void request(orvo::operation id);
    std::optional<orvo::register_address> typed_address();
    orvo::operands operands_for(orvo::operand_kind kind) const;

    std::unique_ptr<request_runner> runner_;
};
