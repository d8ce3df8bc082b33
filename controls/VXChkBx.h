#pragma once

#include "controls/GlyphToggle.h"

#include <QCheckBox>

// The skinned check box: a QCheckBox drawn with the VXCHKBOX glyphs, see-through, always
// sized to its caption.
class TVXChkBx : public TVXGlyphToggle<QCheckBox> {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    explicit TVXChkBx(QWidget* owner = nullptr);
};
