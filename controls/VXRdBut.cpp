/*
 * Builds the radio button on the glyph toggle with its VXRDBUT glyphs.
 */
#include "controls/VXRdBut.h"

TVXRdBut::TVXRdBut(QWidget* owner)
    : TVXGlyphToggle<QRadioButton>(QStringLiteral(":/images/VXRDBUT.bmp"), true, false, owner) {}
