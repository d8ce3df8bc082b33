#pragma once

#include "controls/SpeedButtonBase.h"

// The plain speed button: frame, glyph and caption side by side. It paints the classic look
// itself and leaves it to the Qt style when the user chose one.
class TVxSpeed2Btn : public TVxSpeedButtonBase {
    Q_OBJECT

public:
    explicit TVxSpeed2Btn(QWidget* owner = nullptr);

    // Pixels between the glyph and the caption.
    static constexpr int GlyphSpacing = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
};
