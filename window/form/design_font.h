// The window's font as designed: "MS Sans Serif", 8 points at 96 pixels per
// inch, that is 11 pixels.
#pragma once

class QWidget;

// Linux has no "MS Sans Serif"; FreeSans stands in because its widths match
// the design's, where the usual fallback is wide enough to cut captions. It
// is asked for by name: a family the system lacks sends Qt to fontconfig for
// that family's fallbacks on every start. Set before the design is set up,
// so that the controls are made in it and the font is looked up once.
void apply_design_font(QWidget& form);
