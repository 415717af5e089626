/*
 * Wraps a fresh instance of the application's style and passes all drawing through it. Only a
 * scroll area's frame on a painter scaled by a fraction is shifted on the way.
 */
#include "frame_style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>

#include <cmath>

namespace {

bool fractional(qreal scale) { return scale != std::round(scale); }

}  // namespace

frame_style::frame_style() : QProxyStyle(QApplication::style()->name()) {}

void frame_style::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const QTransform& device = painter->deviceTransform();
    if (element != PE_Frame || !qobject_cast<const QAbstractScrollArea*>(widget) ||
        !(fractional(device.m11()) || fractional(device.m22()))) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    // The shift is in logical units: at 1.5 × it moves the stroke 0.75 device pixels. save() and
    // restore() keep it from whatever is painted next.
    painter->translate(0.5, 0.5);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->restore();
}

void keep_frames_whole(QWidget& form) {
    // QWidget::setStyle() takes no ownership, so the form keeps the one style that these boxes
    // share.
    auto* style = new frame_style;
    style->setParent(&form);
    for (auto* box : form.findChildren<QAbstractScrollArea*>(Qt::FindDirectChildrenOnly))
        box->setStyle(style);
}
