#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <optional>

class QPainter;
class QWidget;

// A colour as 0x00BBGGRR (red in the low byte), the layout of the settings and of the
// controls' colour properties. A top byte of 0xFF marks a system colour whose low byte is the
// classic system colour index; NoColor means "none" where a property allows it.
using TColor = quint32;
constexpr TColor NoColor = 0x1FFFFFFF;
constexpr TColor SystemColorFlag = 0xFF000000;

constexpr TColor RgbColor(int r, int g, int b) {
    return static_cast<TColor>(r & 0xFF) | (static_cast<TColor>(g & 0xFF) << 8) |
           (static_cast<TColor>(b & 0xFF) << 16);
}
constexpr int RedOf(TColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// The colour as Qt sees it; system colours come from the application palette.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// The sixteen colour schemes of the window frame; the ordinal is what the Style setting holds.
enum TXPFColors : quint8 {
    XPFC1,
    XPFC2,
    XPFC3,
    XPFC4,
    XPFC5,
    XPFC6,
    XPFC7,
    XPFC8,
    XPFC9,
    XPFC10,
    XPFC11,
    XPFC12,
    XPFC13,
    XPFC14,
    XPFC15,
    XPFC16
};
constexpr int XPFColorCount = 16;

// Maps every pixel of a 24-bit bitmap through `scheme` and returns the colour of its centre
// pixel afterwards (0xFF0000 for an empty bitmap; schemes outside 0..15 change nothing).
TColor RecolorBitmap(QImage& bitmap, int scheme);
// Turns a bitmap upside down.
void FlipBitmapVertical(QImage& bitmap);
// The region of all pixels whose colour differs from `leaveOut`, as runs of rows; nothing
// when every pixel has that colour.
std::optional<QRegion> RegionFromBitmap(const QImage& bitmap, TColor leaveOut);
// The colour that stands for `scheme`: the centre of the recoloured title artwork.
TColor StyleSampleColor(int scheme);
// Adds `amount` to each channel, clamped to 0..255; the top byte is dropped.
TColor AdjustColor(TColor color, int amount);

// Whether the user asked Qt for a style of their own (the -style argument or
// QT_STYLE_OVERRIDE). Then the controls leave their look to that style; otherwise they paint
// their own. Decided once, on first use.
bool ThemesActive();
// For the gallery and tests: decide it explicitly.
void SetThemesActive(bool active);

// Paints what the parent shows under `control` into `painter` (in the control's coordinates),
// so the control can look see-through. The second also paints earlier siblings that overlap.
void PaintParentBackground(QWidget* control, QPainter& painter);
void PaintUnderlyingControls(QWidget* control, QPainter& painter);
