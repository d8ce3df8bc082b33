#include "controls/VXBtn.h"

#include "base/text/AnsiCodePage.h"
#include "base/text/RemoveChars.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A rounded rectangle with a 6 x 6 corner ellipse covering the pixels x1..x2-1, y1..y2-1
// (right and bottom exclusive): outlined with `pen`, filled with `brush` unless none is given.
// Drawn pixel by pixel so that every shade lands on exactly the pixels it is meant for.
void RoundRect(QPainter& painter, int x1, int y1, int x2, int y2, TColor pen,
               std::optional<TColor> brush) {
    const int left = x1, top = y1, right = x2 - 1, bottom = y2 - 1;
    if (right - left < 4 || bottom - top < 4) {
        if (brush)
            painter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), ToQColor(*brush));
        return;
    }
    const QColor outline = ToQColor(pen);
    auto span = [&](int from, int to, int y, const QColor& color) {
        if (from <= to)
            painter.fillRect(QRect(from, y, to - from + 1, 1), color);
    };
    if (brush) {
        const QColor fill = ToQColor(*brush);
        span(left + 2, right - 2, top + 1, fill);
        painter.fillRect(QRect(QPoint(left + 1, top + 2), QPoint(right - 1, bottom - 2)), fill);
        span(left + 2, right - 2, bottom - 1, fill);
    }
    span(left + 2, right - 2, top, outline);
    span(left + 2, right - 2, bottom, outline);
    for (int y : {top + 1, bottom - 1}) {
        painter.fillRect(QRect(left + 1, y, 1, 1), outline);
        painter.fillRect(QRect(right - 1, y, 1, 1), outline);
    }
    painter.fillRect(QRect(left, top + 2, 1, bottom - top - 3), outline);
    painter.fillRect(QRect(right, top + 2, 1, bottom - top - 3), outline);
}

// A line along x or y from `from` to `to`, `to` itself left out. A two-pixel pen also covers
// the row above (or the column left of) the line, as a wide pen centred on it does.
void Line(QPainter& painter, QPoint from, QPoint to, TColor pen, int width) {
    const QColor color = ToQColor(pen);
    if (from.y() == to.y()) {
        const int step = to.x() > from.x() ? 1 : -1;
        const int a = from.x(), b = to.x() - step;
        painter.fillRect(QRect(qMin(a, b), from.y() - (width - 1), qAbs(b - a) + 1, width), color);
    } else {
        const int step = to.y() > from.y() ? 1 : -1;
        const int a = from.y(), b = to.y() - step;
        painter.fillRect(QRect(from.x() - (width - 1), qMin(a, b), width, qAbs(b - a) + 1), color);
    }
}

constexpr TColor Navy = 0x800000;
// The classic colour of inactive captions, which Qt's palette lacks; Qt's own greyed text is
// too faint to read on the light face.
constexpr TColor InactiveCaptionGrey = 0x808080;
constexpr TColor Blue = 0xFF0000;
} // namespace

TVXBtn::TVXBtn(QWidget* owner) : TVXSkinnedControl(owner), xpThemeActive_(ThemesActive()) {}

TVXBtn::~TVXBtn() = default;

bool TVXBtn::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    // The desktop's look changed: the user's choice of a Qt style may have come or gone.
    if (event->type() == QEvent::ThemeChange && ThemesActive() != xpThemeActive_)
        ThemeChanged(ThemesActive());
    return handled;
}

void TVXBtn::ApplyLanguageSet(const TLanguageSet& set) {
    setText(FromAnsi(set.ActiveCaption()));
    setToolTip(FromAnsi(set.ActiveHint()));
}

void TVXBtn::SetMainColor(TColor color) {
    if (color == mainColor_)
        return;
    mainColor_ = color;
    InvalidateLook();
}

void TVXBtn::SetShadowColor(TColor color) {
    if (color == shadowColor_)
        return;
    shadowColor_ = color;
    InvalidateLook();
}

void TVXBtn::ThemeChanged(bool active) {
    xpThemeActive_ = active;
    // Either look needs a full repaint: the Qt style's or our own face.
    update();
}

TVXBtn::TFaceState TVXBtn::FaceState() const {
    if (!isEnabled())
        return TFaceState::Normal;
    if (IsPressed())
        return TFaceState::Pressed;
    return IsHot() ? TFaceState::Hot : TFaceState::Normal;
}

void TVXBtn::InvalidateLook() {
    if (!xpThemeActive_)
        update();
}

void TVXBtn::paintEvent(QPaintEvent* event) {
    if (xpThemeActive_) {
        // The style paints the button; Qt already shows the parent through its corners.
        QPushButton::paintEvent(event);
        return;
    }
    PaintButtonFace();
    QPainter painter(this);
    painter.drawImage(0, 0, faceBitmap_);
}

void TVXBtn::PaintButtonFace() {
    const int w = width(), h = height();
    // At the screen's density, so that the caption stays as sharp as other text there; the
    // face's shapes are laid out in the button's own pixels and scale with it.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (faceBitmap_.size() != pixels || faceBitmap_.devicePixelRatio() != ratio) {
        faceBitmap_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        faceBitmap_.setDevicePixelRatio(ratio);
    }
    if (faceBitmap_.isNull())
        return;
    if (text() != cachedCaption_) {
        cachedCaption_ = text();
        displayText_ = RemoveChars(cachedCaption_, QStringLiteral("&"));
    }

    // The corners show what lies behind the button. Where nothing is painted the face stays
    // transparent, and Qt shows the parent there when it composes the window.
    faceBitmap_.fill(Qt::transparent);
    QPainter painter(&faceBitmap_);
    painter.setFont(font());
    PaintParentBackground(this, painter);

    const TColor m = mainColor_, s = shadowColor_;
    const auto a = [](TColor color, int amount) { return AdjustColor(color, amount); };
    const TFaceState state = FaceState();
    QColor textColor = palette().color(QPalette::Active, QPalette::ButtonText);
    TColor faceColor = m;
    QPoint textOffset;
    switch (state) {
    case TFaceState::Normal:
        RoundRect(painter, 3, 3, w - 1, h - 1, a(s, -50), a(s, -50)); // the drop shadow
        RoundRect(painter, 2, 2, w - 2, h - 2, a(m, 40), m);
        RoundRect(painter, 3, 3, w - 3, h - 3, a(m, -40), m);
        Line(painter, {5, 5}, {w - 7, 5}, a(m, 30), 2);
        Line(painter, {5, 5}, {5, h - 7}, a(m, 30), 2);
        Line(painter, {w - 5, h - 5}, {5, h - 5}, a(m, -30), 1);
        Line(painter, {w - 5, h - 5}, {w - 5, 5}, a(m, -30), 1);
        if (hasFocus())
            textColor = ToQColor(Navy);
        if (!isEnabled())
            textColor = ToQColor(InactiveCaptionGrey);
        textOffset = {1, 0};
        break;
    case TFaceState::Hot:
        RoundRect(painter, 3, 3, w, h, a(s, -25), a(s, -25));
        RoundRect(painter, 2, 2, w - 1, h - 1, a(s, -70), a(s, -70));
        RoundRect(painter, 1, 1, w - 2, h - 2, a(s, -80), a(s, -80));
        RoundRect(painter, 0, 0, w - 4, h - 4, a(m, 55), a(m, 15)); // the lifted face
        RoundRect(painter, 1, 1, w - 5, h - 5, a(m, -25), a(m, 15));
        Line(painter, {3, 3}, {w - 9, 3}, a(m, 45), 2);
        Line(painter, {3, 3}, {3, h - 9}, a(m, 45), 2);
        Line(painter, {w - 7, h - 7}, {3, h - 7}, a(m, -5), 1);
        Line(painter, {w - 7, h - 7}, {w - 7, 3}, a(m, -5), 1);
        if (hasFocus())
            textColor = ToQColor(Blue);
        faceColor = a(m, 15);
        textOffset = {-1, -2};
        break;
    case TFaceState::Pressed:
        RoundRect(painter, 4, 4, w, h, a(m, 55), a(m, -15)); // the sunk face
        RoundRect(painter, 5, 5, w - 1, h - 1, a(m, -65), a(m, -15));
        Line(painter, {7, 7}, {w - 5, 7}, a(m, -25), 2);
        Line(painter, {7, 7}, {7, h - 5}, a(m, -25), 2);
        Line(painter, {w - 3, h - 3}, {7, h - 3}, a(m, -25), 1);
        Line(painter, {w - 3, h - 3}, {w - 3, 7}, a(m, -25), 1);
        faceColor = a(m, -15);
        textOffset = {4, 3};
        break;
    }

    // Centred by the text without its "&" marks; drawn with them, so the access key is
    // underlined. Several lines are centred as one block.
    const QFontMetrics metrics(painter.font());
    const QSize textSize = metrics.size(0, displayText_);
    const QPoint textAt(w / 2 - textSize.width() / 2 + textOffset.x(),
                        h / 2 - textSize.height() / 2 + textOffset.y());
    const QRect textCell(textAt, textSize);
    painter.fillRect(textCell, ToQColor(faceColor));
    painter.setPen(textColor);
    painter.drawText(QRect(textAt, QSize(qMax(w, textSize.width() + 1) * 2, h * 2)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, cachedCaption_);
}

void TVXBtn::keyPressEvent(QKeyEvent* event) {
    QPushButton::keyPressEvent(event);
    if (event->key() == Qt::Key_Space)
        SetPressed(true);
    else
        InvalidateLook();
}

void TVXBtn::keyReleaseEvent(QKeyEvent* event) {
    SetPressed(false);
    QPushButton::keyReleaseEvent(event);
}

void TVXBtn::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    InvalidateLook();
}

void TVXBtn::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    InvalidateLook();
}

void TVXBtn::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        SetHot(false);
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        InvalidateLook();
        break;
    default:
        break;
    }
}

void TVXBtn::checkStateSet() {
    QPushButton::checkStateSet();
    SetHot(false);
}
