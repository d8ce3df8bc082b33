#pragma once

#include "controls/GlyphToggle.h"

#include <QRadioButton>

// The skinned radio button: a QRadioButton drawn with the VXRDBUT glyphs (fuchsia around the
// circle is see-through), grouped with the other radio buttons of its parent. It sizes itself
// to its caption only with AllowAutoSize.
class TVXRdBut : public TVXGlyphToggle<QRadioButton> {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool AllowAutoSize READ AllowAutoSize WRITE SetAllowAutoSize)

public:
    explicit TVXRdBut(QWidget* owner = nullptr);

    bool AllowAutoSize() const { return AutoSize(); }
    void SetAllowAutoSize(bool allow) { SetAutoSize(allow); }

    // The native window that shows the control (the top-level one: child widgets share it).
    WId Handle() const { return effectiveWinId(); }
};
