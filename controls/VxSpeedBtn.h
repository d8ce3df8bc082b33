#pragma once

#include "controls/SpeedButtonBase.h"
#include "controls/StyleColors.h"

// A speed button that shows only its glyph, centred, on an optional fill colour; its caption
// is never drawn (it still carries the access key and the language set's text).
class TVxSpeedBtn : public TVxSpeedButtonBase {
    Q_OBJECT
    Q_PROPERTY(uint Color READ Color WRITE SetColor)

public:
    explicit TVxSpeedBtn(QWidget* owner = nullptr);

    // The fill inside the frame; NoColor (the default) fills nothing.
    TColor Color() const { return color_; }
    void SetColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor color_ = NoColor;
};
