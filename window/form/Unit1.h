// The console's only window: connection data, operation inputs, ten buttons
// and the response box.
#pragma once

#include <orvo/orvo.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <stop_token>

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
    // An operation with its own inputs read, waiting for the register's
    // host, port and key.
    using register_call = std::function<orvo::text(const orvo::text& host, const orvo::text& port,
                                                   const orvo::text& key, std::stop_token stop,
                                                   const orvo::observer& watch)>;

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

    // Reads the connection data as the button is pressed and runs the call
    // off the window's thread; its answer replaces `response`. after_sent
    // runs when Esc stopped the call after its request had gone out.
    void request(const register_call& call, std::function<void()> after_sent = {});
    // The register may have taken the sale, but its answer never came: the
    // previous answer must not pass for this one's.
    void sale_cancelled_after_sending();

    std::unique_ptr<request_runner> runner_;
};
