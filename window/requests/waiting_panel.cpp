/*
 * Builds a panel over the host widget and refreshes it from the progress that a worker thread
 * records. The constructor lays out the fixed parts once; each show_progress() call rewrites the
 * time, the state of the answer and the bar. The bar appears only while the answer's length is
 * known.
 */
#include "waiting_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <algorithm>

namespace {

// Steps of the whole bar: a quarter received stands at 250.
constexpr int share_steps = 1000;

QLabel* make_label(QWidget& panel, const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(&panel);
    // Typed texts are shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setText(text);
    return label;
}

// English digit grouping whatever the system's locale: 1234567 becomes 1,234,567.
QString bytes(std::uint64_t count) { return QLocale(QLocale::English).toString(qulonglong(count)); }

// The first two stages have a fixed text; past them the byte counts are shown, with the total only
// if the answer's head gave a length.
QString answer_text(const request_progress& progress) {
    switch (progress.reached.load()) {
    case request_progress::connecting: return QStringLiteral("Connecting…");
    case request_progress::sent: return QStringLiteral("Request sent, no answer yet");
    default: break;
    }
    const std::uint64_t received = progress.received;
    const std::uint64_t total = progress.total;
    if (total == request_progress::unknown)
        return QStringLiteral("%1 bytes received").arg(bytes(received));
    // Both values go in by one arg() call, so neither is searched for place markers.
    return QStringLiteral("%1 of %2 bytes received").arg(bytes(received), bytes(total));
}

}  // namespace

waiting_panel::waiting_panel(QWidget& host, const QString& target) : QFrame(&host) {
    setObjectName(QStringLiteral("waiting"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setGeometry(host.rect());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    auto* waiting_for = make_label(*this, QString());
    elapsed_ = make_label(*this, QString(), Qt::AlignRight);
    answer_ = make_label(*this, QString());
    auto* hint = make_label(*this, QStringLiteral("Press Esc to cancel"), Qt::AlignRight);
    share_ = new QProgressBar(this);
    share_->setRange(0, share_steps);
    share_->setMaximumHeight(fontMetrics().height());
    // Stays hidden until show_progress() knows a total to measure against.
    share_->hide();
    grid->addWidget(waiting_for, 0, 0);
    grid->addWidget(elapsed_, 0, 1);
    grid->addWidget(answer_, 1, 0);
    grid->addWidget(hint, 1, 1);
    grid->addWidget(share_, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    // The empty row below takes the spare height and keeps the others together at the top.
    grid->setRowStretch(3, 1);

    // A pasted host can be very long; the panel shows what fits of it.
    const int room = host.width() - fontMetrics().horizontalAdvance(hint->text()) - 24;
    // Cut in the middle, so that the start of the text and the port at its end stay readable. With
    // a host 300 pixels wide and a hint of 100, the room is 300 - 100 - 24 = 176.
    waiting_for->setText(
        fontMetrics().elidedText(QStringLiteral("Waiting for ") + target, Qt::ElideMiddle, room));
    // A plain label asks for its full text width as its minimum. An explicit 1 overrides that and
    // lets the column shrink; 0 would count as not set.
    waiting_for->setMinimumWidth(1);
}

void waiting_panel::show_progress(std::chrono::milliseconds elapsed,
                                  const request_progress& progress) {
    // One decimal is shown: 1540 ms reads "1.5 s".
    elapsed_->setText(QStringLiteral("%1 s").arg(double(elapsed.count()) / 1000.0, 0, 'f', 1));
    answer_->setText(answer_text(progress));
    const std::uint64_t total = progress.total;
    // A length of 0 is left out because the share below divides by it.
    const bool known = progress.reached == request_progress::answering &&
                       total != request_progress::unknown && total > 0;
    // 512 of 2048 bytes give 0.25 × 1000 = 250. The two counters are read separately, so received
    // is capped at total to keep the value in range.
    if (known)
        share_->setValue(int(double(std::min<std::uint64_t>(progress.received, total)) /
                             double(total) * share_steps));
    share_->setVisible(known);
}
