/*
 * Enlarges every label below the form, nested ones too, to hold its caption in its present font,
 * so font and captions must be set first.
 */
#include "label_fit.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

void fit_labels_to_text(QWidget& form) {
    for (QLabel* label : form.findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        // right() is the last column covered: ink ending at column 41 needs 42 pixels.
        const QRect ink = metrics.boundingRect(label->text());
        // Some glyphs reach past their advance; both must fit.
        const int width = std::max({label->width(), label->sizeHint().width(), ink.right() + 1});
        const int height = std::max(label->height(), label->sizeHint().height());
        label->resize(width, height);
    }
}
