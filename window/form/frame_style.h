// Keeps the frames of the multi-line boxes whole at fractional scales.
//
// The style strokes a box's frame as a one-pixel pen line centred on the
// box's edge. At 1.5 × (144 dpi) that edge falls between device pixels: the
// top line lands on the row above the box, which is clipped away, and the
// bottom line on the row that the box's viewport paints over afterwards.
// Moved half a pixel inwards, the stroke lies on the box's outermost pixels.
// At whole scales the style draws as it always did.
#pragma once

#include <QProxyStyle>

class frame_style : public QProxyStyle {
public:
    // Over a fresh instance of the application's style.
    frame_style();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Gives the scroll areas among form's direct children a frame_style, owned
// by form.
void keep_frames_whole(QWidget& form);
