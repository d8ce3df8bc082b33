/*
 * Paints a speed button in the classic look, or leaves the painting to QToolButton when
 * ThemesActive is true. PaintFrame draws the frame and returns the inner rectangle. The state from
 * State picks the checkered face and the one-pixel shift that makes a pressed button look sunk.
 * The glyph and caption are then laid out as one centred block. When the button is disabled, the
 * style dims the glyph and the caption is drawn engraved.
 */
#include "controls/VxSpeed2Btn.h"

#include "controls/StyleColors.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TVxSpeed2Btn::TVxSpeed2Btn(QWidget* owner) : TVxSpeedButtonBase(owner) {}

void TVxSpeed2Btn::paintEvent(QPaintEvent* event) {
    if (ThemesActive()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    const QRect inside = PaintFrame(painter, false);
    const TButtonState state = State();
    const bool sunk = state == TButtonState::Down || state == TButtonState::Exclusive;
    // A button that stays down in its group shows a checkered face, unless the mouse is over
    // a flat one.
    if (state == TButtonState::Exclusive && (!Flat() || !IsHot()))
        painter.fillRect(inside, QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
    const int offset = sunk ? 1 : 0;

    QImage glyph = TransparentGlyph();
    if (!glyph.isNull() && !isEnabled()) {
        QStyleOption option;
        option.initFrom(this);
        // The style's disabled rendering replaces the glyph, and the result is turned back into a
        // QImage for drawImage.
        glyph = style()
                    ->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(glyph), &option)
                    .toImage();
    }
    const QString caption = text();
    const QFontMetrics metrics(font());
    const QSize textSize =
        caption.isEmpty() ? QSize() : metrics.size(Qt::TextShowMnemonic, caption);
    const int glyphWidth = glyph.isNull() ? 0 : glyph.width();
    // Spacing is added only when there is both a glyph and a caption, so either one alone is
    // centred by itself.
    const int spacing = glyphWidth > 0 && !caption.isEmpty() ? GlyphSpacing : 0;
    // Glyph and caption are centred together, the glyph on the left.
    const int blockWidth = glyphWidth + spacing + textSize.width();
    // Example: width 75, a 16-pixel glyph, spacing 4 and a 40-pixel caption make a 60-pixel block,
    // which starts at (75 - 60) / 2 = 7, or at 8 when sunk.
    const int left = (width() - blockWidth) / 2 + offset;
    if (!glyph.isNull())
        painter.drawImage(left, (height() - glyph.height()) / 2 + offset, glyph);
    if (!caption.isEmpty()) {
        const QRect textRect(
            QPoint(left + glyphWidth + spacing, (height() - textSize.height()) / 2 + offset),
            textSize);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
        if (isEnabled()) {
            painter.setPen(palette().color(QPalette::ButtonText));
        } else {
            // Engraved: a light copy one pixel down and right under the grey text.
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(textRect.translated(1, 1), flags, caption);
            painter.setPen(palette().color(QPalette::Dark));
        }
        painter.drawText(textRect, flags, caption);
    }
}
