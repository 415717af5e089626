#include "error_box.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

#include "error_text.h"
#include "text_view/exact_text_edit.h"

namespace {

// As wide as the desktop's message boxes let a text grow before wrapping it.
constexpr int widest_text = 500;
constexpr int details_lines = 12;
constexpr int fewest_text_lines = 3;

QLabel* make_icon(QWidget& box, error_box::look look) {
    auto* icon = new QLabel(&box);
    icon->setObjectName(QStringLiteral("icon"));
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const QStyle::StandardPixmap kind = look == error_box::look::warning
                                            ? QStyle::SP_MessageBoxWarning
                                            : QStyle::SP_MessageBoxCritical;
    icon->setPixmap(box.style()
                        ->standardIcon(kind, nullptr, &box)
                        .pixmap(QSize(size, size), box.devicePixelRatio()));
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return icon;
}

// Reads like a label on the box's face, but wraps inside a word too long for
// a line (a quoted body often has no spaces) and scrolls on a small screen.
QTextEdit* make_text(QWidget& box, const QString& shown) {
    auto* text = new QTextEdit(&box);
    text->setObjectName(QStringLiteral("message"));
    text->setFrameShape(QFrame::NoFrame);
    text->viewport()->setAutoFillBackground(false);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFocusPolicy(Qt::ClickFocus);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->document()->setDocumentMargin(0);
    text->setPlainText(shown);
    return text;
}

// The whole message, line breaks as they came: selecting and copying give
// it exactly, and a quoted body of one long line shows as fast as any.
exact_text_edit* make_details(QWidget& box, const QString& whole) {
    auto* details = new exact_text_edit(&box);
    details->setObjectName(QStringLiteral("details"));
    details->setReadOnly(true);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    details->set_text(whole);
    return details;
}

bool has_selection(QObject* view) {
    if (auto* text = qobject_cast<QTextEdit*>(view)) return text->textCursor().hasSelection();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(view))
        return plain->textCursor().hasSelection();
    return false;
}

// Moves the box, frame included, into the free area where it sticks out.
void keep_inside(QWidget& box, const QRect& free) {
    const QRect outer = box.frameGeometry();
    const int x = std::max(free.left(), std::min(outer.left(), free.right() + 1 - outer.width()));
    const int y = std::max(free.top(), std::min(outer.top(), free.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != outer.topLeft()) box.move(x, y);
}

}  // namespace

error_box::error_box(QWidget& owner, const QString& caption, QString message, look icon)
    : QDialog(&owner), head_(std::move(message)) {
    set_up(caption, message_shown(head_), icon);
}

error_box::error_box(QWidget& owner, const QString& caption, QString head, const QString& tail,
                     std::function<QString()> whole)
    : QDialog(&owner), head_(std::move(head)), whole_(std::move(whole)) {
    set_up(caption, message_shown(head_, tail), look::error);
}

void error_box::set_up(const QString& caption, const message_part& shown, look icon) {
    setWindowTitle(caption);
    setModal(true);

    text_ = make_text(*this, shown.text);
    text_->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    if (shown.cut) {
        details_button_ = buttons->addButton(tr("Show Details…"), QDialogButtonBox::ActionRole);
        connect(details_button_, &QPushButton::clicked, this, &error_box::toggle_details);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(make_icon(*this, icon), 0, 0, Qt::AlignTop);
    grid->addWidget(text_, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(buttons, 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    fit_screen();
}

QString error_box::whole_text() const { return with_period(whole_ ? whole_() : head_); }

void error_box::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy_whole();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool error_box::eventFilter(QObject* watched, QEvent* event) {
    // A selection copies itself; without one, Ctrl+C copies the box.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) && !has_selection(watched)) {
        copy_whole();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void error_box::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fit_screen();
    ok_->setFocus();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void error_box::toggle_details() {
    if (!details_) {
        details_ = make_details(*this, whole_text());
        details_->installEventFilter(this);
        details_->hide();
        auto* grid = static_cast<QGridLayout*>(layout());
        grid->addWidget(details_, 2, 0, 1, 2);
    }
    const bool show = !details_->isVisible();
    details_->setVisible(show);
    details_button_->setText(show ? tr("Hide Details…") : tr("Show Details…"));
    fit_screen();
}

void error_box::fit_screen() {
    const QRect free = screen()->availableGeometry();
    // Known once the window system has framed the box; until then the
    // owner's frame is the best guess.
    QSize frame = frameGeometry().size() - size();
    if (frame.isNull() && parentWidget())
        frame = parentWidget()->frameGeometry().size() - parentWidget()->size();
    const QSize room = free.size() - frame;

    auto* grid = static_cast<QGridLayout*>(layout());
    const QMargins margins = grid->contentsMargins();
    const int icon_width = grid->itemAtPosition(0, 0)->sizeHint().width();
    const int buttons_height = grid->itemAtPosition(1, 0)->sizeHint().height();
    const int line = text_->fontMetrics().lineSpacing();

    // Measured on a copy: the view lays its own document out at whatever
    // width it has at the moment.
    const std::unique_ptr<QTextDocument> probe(text_->document()->clone());
    probe->setDefaultFont(text_->font());
    const int widest = std::max(
        line, std::min(widest_text, room.width() - margins.left() - margins.right() - icon_width -
                                        std::max(0, grid->horizontalSpacing())));
    probe->setTextWidth(widest);
    const int width = std::max(1, int(std::ceil(probe->idealWidth())));
    probe->setTextWidth(width);
    const int text_height = int(std::ceil(probe->size().height()));

    const int spacing = std::max(0, grid->verticalSpacing());
    int room_left = room.height() - margins.top() - margins.bottom() - buttons_height - spacing;
    if (details_ && details_->isVisible()) {
        const int wanted = details_lines * line + 2 * details_->frameWidth() +
                           int(2 * details_->document()->documentMargin());
        const int details_height =
            std::max(line, std::min(wanted, room_left - spacing -
                                                std::min(text_height, fewest_text_lines * line)));
        details_->setFixedHeight(details_height);
        // As wide as a wrapped message may grow: the whole text reads better so.
        details_->setMinimumWidth(widest + icon_width + std::max(0, grid->horizontalSpacing()));
        room_left -= details_height + spacing;
    }
    // Too tall for the screen: the view scrolls, its bar beside the text.
    const int height = std::max(line, std::min(text_height, room_left));
    const int bar =
        height < text_height ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text_) : 0;
    text_->setFixedSize(width + bar, height);

    grid->activate();
    // Before the first show the dialog still centres itself over its owner.
    if (isVisible()) keep_inside(*this, free);
}

void error_box::copy_whole() const {
    QGuiApplication::clipboard()->setText(
        box_copy_text(windowTitle(), whole_text(), ok_->text().remove(u'&')));
}
