/*
 * Paints a glyph-only speed button. PaintFrame draws the frame, themed when ThemesActive, and
 * returns its inside, which is filled with Color unless that is NoColor. The glyph is centred
 * there and moved one pixel right and down while the button is Down or Exclusive.
 */
#include "controls/VxSpeedBtn.h"

#include <QPainter>

TVxSpeedBtn::TVxSpeedBtn(QWidget* owner) : TVxSpeedButtonBase(owner) {}

void TVxSpeedBtn::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TVxSpeedBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QRect inside = PaintFrame(painter, ThemesActive());
    const TButtonState state = State();
    const int offset = state == TButtonState::Down || state == TButtonState::Exclusive ? 1 : 0;
    if (color_ != NoColor)
        painter.fillRect(inside, ToQColor(color_));
    const QImage& glyph = TransparentGlyph();
    if (!glyph.isNull())
        painter.drawImage(width() / 2 + offset - glyph.width() / 2,
                          height() / 2 + offset - glyph.height() / 2, glyph);
}
