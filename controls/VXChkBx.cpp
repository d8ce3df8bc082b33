/*
 * Builds the skinned check box by handing the glyph-toggle base its VXCHKBOX bitmap and two fixed
 * flags.
 */
#include "controls/VXChkBx.h"

TVXChkBx::TVXChkBx(QWidget* owner)
    : TVXGlyphToggle<QCheckBox>(QStringLiteral(":/images/VXCHKBOX.bmp"), false, true, owner) {}
