// The window's font as designed: "MS Sans Serif" at 11 pixels.
#pragma once

class QWidget;

// Linux has no "MS Sans Serif"; FreeSans stands in because its widths match
// the design's, where the usual fallback is wide enough to cut captions.
// Before the design is set up, so that its font is looked up only once.
void substitute_design_font();
void apply_design_font(QWidget& form);
