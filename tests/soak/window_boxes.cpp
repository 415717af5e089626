#include "window_boxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>

#include "boxes/error_box.h"
#include "sale_ledger.h"

namespace orvo::soak {
namespace {

// A warning is known by its name or by its words.
bool is_sale_warning(const QWidget& box, const QString& text) {
    return box.objectName() == "sale_warning" ||
           text.contains(QString::fromUtf8(kWarningWords.data(), qsizetype(kWarningWords.size())));
}

// A box without OK is closed as Esc closes it.
void press_ok(QAbstractButton* ok, QDialog& box) {
    if (ok)
        ok->click();
    else
        box.reject();
}

}  // namespace

window_boxes::window_boxes() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &window_boxes::poll);
    timer_.start();
}

bool window_boxes::any_open() const { return QApplication::activeModalWidget() != nullptr; }

void window_boxes::poll() {
    QWidget* open = QApplication::activeModalWidget();
    if (!open || !open->isVisible()) return;
    if (auto* box = qobject_cast<error_box*>(open)) {
        const QString text = box->findChild<QTextEdit*>("message")->toPlainText();
        seen_.append({is_sale_warning(*box, text), text});
        press_ok(box->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok), *box);
    }
}

}  // namespace orvo::soak
