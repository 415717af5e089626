#include "design_font.h"

#include <QFont>
#include <QWidget>

void substitute_design_font()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("FreeSans"));
}

void apply_design_font(QWidget& form)
{
    QFont font = form.font();
    font.setFamilies({QStringLiteral("MS Sans Serif")});
    // Pixels, not points: the design is measured in pixels at 96 dpi, and
    // high-dpi scaling takes it from there.
    font.setPixelSize(11);
    form.setFont(font);
}
