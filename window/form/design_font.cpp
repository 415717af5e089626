#include "design_font.h"

#include <QFont>
#include <QWidget>

void apply_design_font(QWidget& form) {
    QFont font = form.font();
    font.setFamilies({QStringLiteral("FreeSans")});
    // Pixels, not points: the design is measured in pixels at 96 dpi, and
    // high-dpi scaling takes it from there.
    font.setPixelSize(11);
    form.setFont(font);
}
