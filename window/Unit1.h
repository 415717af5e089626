// The console's only window: connection data, operation inputs, ten buttons
// and the response box.
#pragma once

#include <QWidget>

#include "ui_Unit1.h"

class TForm1 : public QWidget, private Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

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
};
