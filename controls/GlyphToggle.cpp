#include "controls/GlyphToggle.h"

#include "base/text/AnsiCodePage.h"
#include "base/text/RemoveChars.h"
#include "controls/ResourceArtwork.h"
#include "controls/StyleColors.h"

#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Room between the glyph box and the caption; the fitted width keeps one more pixel after it.
constexpr int CaptionGap = 3;
constexpr QRgb Fuchsia = 0xFFFF00FF;
} // namespace

TGlyphCell GlyphCellFor(bool hotOrFocused, bool checked) {
    if (hotOrFocused)
        return checked ? gcCheckedHot : gcUncheckedHot;
    return checked ? gcChecked : gcUnchecked;
}

const QImage& GlyphStrip(const QString& resource, bool fuchsiaTransparent) {
    static QHash<QString, QImage> strips;
    const QString key = resource + (fuchsiaTransparent ? QStringLiteral("#keyed") : QString());
    auto found = strips.find(key);
    if (found != strips.end())
        return *found;
    QImage strip = ReadArtwork(resource, "BMP");
    if (strip.isNull())
        qWarning("Glyph artwork %s is missing from the resources", qPrintable(resource));
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    if (fuchsiaTransparent)
        for (int y = 0; y < strip.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
            for (int x = 0; x < strip.width(); ++x)
                if ((line[x] | 0xFF000000u) == Fuchsia)
                    line[x] = 0;
        }
    return *strips.insert(key, strip);
}

int CheckMarkWidth(const QWidget* control) {
    return qMax(GlyphCellSize, qRound(GlyphCellSize * control->logicalDpiX() / 96.0));
}

template <class TButtonBase>
TVXGlyphToggle<TButtonBase>::TVXGlyphToggle(const QString& glyphResource, bool fuchsiaTransparent,
                                            bool autoSize, QWidget* owner)
    : TVXSkinnedControl<TButtonBase>(owner),
      glyphStrip_(GlyphStrip(glyphResource, fuchsiaTransparent)), themed_(ThemesActive()),
      autoSize_(autoSize) {
    // OnChange follows Qt's click notification: mouse and keyboard toggles by the user, not
    // setChecked from code.
    QObject::connect(this, &QAbstractButton::clicked, this,
                     [this] { RaiseNotifyEvent(OnChange, this); });
    if (autoSize_)
        this->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

template <class TButtonBase>
void TVXGlyphToggle<TButtonBase>::ApplyLanguageSet(const TLanguageSet& set) {
    setText(FromAnsi(set.ActiveCaption()));
    this->setToolTip(FromAnsi(set.ActiveHint()));
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::SetAlignment(TLeftRight alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    this->update();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::setText(const QString& text) {
    TButtonBase::setText(text);
    AdjustBounds();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_)
        this->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    this->updateGeometry();
    AdjustBounds();
}

template <class TButtonBase> QSize TVXGlyphToggle<TButtonBase>::FittedSize() const {
    const int box = CheckMarkWidth(this);
    if (box == measuredBox_ && this->text() == measuredText_ && this->font() == measuredFont_)
        return measured_;
    const QFontMetrics metrics(this->font());
    const int textWidth = metrics.horizontalAdvance(RemoveChars(this->text(), QStringLiteral("&")));
    measuredBox_ = box;
    measuredText_ = this->text();
    measuredFont_ = this->font();
    measured_ = {box + textWidth + 4, qMax(metrics.height() + 2, box)};
    return measured_;
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::AdjustBounds() {
    fittedCaption_ = this->text();
    if (!autoSize_ || !this->parentWidget())
        return;
    const QSize fitted = FittedSize();
    const QRect bounds = this->geometry();
    // The edge away from the caption stays: the box's edge, which right-to-left reading turns
    // round.
    const bool boxOnRight =
        (alignment_ == TLeftRight::taLeftJustify) != (this->layoutDirection() == Qt::RightToLeft);
    const QRect wanted = boxOnRight ? QRect(bounds.x() + bounds.width() - fitted.width(),
                                            bounds.y(), fitted.width(), fitted.height())
                                    : QRect(bounds.topLeft(), fitted);
    if (wanted != bounds)
        this->setGeometry(wanted);
}

template <class TButtonBase> QSize TVXGlyphToggle<TButtonBase>::sizeHint() const {
    return autoSize_ ? FittedSize() : TButtonBase::sizeHint();
}

template <class TButtonBase> QSize TVXGlyphToggle<TButtonBase>::minimumSizeHint() const {
    return autoSize_ ? FittedSize() : TButtonBase::minimumSizeHint();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::ThemeChanged(bool active) {
    themed_ = active;
    this->update();
}

template <class TButtonBase> TGlyphCell TVXGlyphToggle<TButtonBase>::CurrentGlyphCell() const {
    // A disabled control takes no focus and no hover look.
    const bool lit = this->isEnabled() && (this->IsHot() || this->hasFocus());
    return GlyphCellFor(lit, this->isChecked());
}

template <class TButtonBase> QRect TVXGlyphToggle<TButtonBase>::GlyphBox() const {
    const int box = CheckMarkWidth(this);
    const int top = (this->height() - box) / 2;
    // Caption on the left in left-to-right text, or on the right in right-to-left text: the
    // box goes to the right edge.
    const bool rightToLeft = this->layoutDirection() == Qt::RightToLeft;
    const bool boxOnRight = (alignment_ == TLeftRight::taLeftJustify) != rightToLeft;
    return boxOnRight ? QRect(this->width() - box, top, box, box) : QRect(0, top, box, box);
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::InvalidateLook() {
    if (!themed_)
        this->update();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::EraseBackground(QPainter& painter) {
    if (transparent_)
        PaintUnderlyingControls(this, painter);
    else
        painter.fillRect(this->rect(), this->palette().color(QPalette::Window));
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::PaintGlyph(QPainter& painter) {
    const int cell = CurrentGlyphCell();
    const QImage picture = glyphStrip_.copy(cell * GlyphCellSize, 0, GlyphCellSize, GlyphCellSize);
    // Stretched to the box where the box is larger than the artwork; transparent pixels
    // (around the radio circle) keep what was painted beneath.
    painter.drawImage(GlyphBox(), picture);
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::PaintCaption(QPainter& painter) {
    const QRect box = GlyphBox();
    const bool boxOnLeft = box.left() == 0;
    const int flags = Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextShowMnemonic |
                      (boxOnLeft ? Qt::AlignLeft : Qt::AlignRight);
    const QRect area = boxOnLeft ? QRect(box.right() + 1 + CaptionGap, 0,
                                         this->width() - box.width() - CaptionGap, this->height())
                                 : QRect(0, 0, box.left() - CaptionGap, this->height());
    painter.setFont(this->font());
    painter.setPen(this->palette().color(this->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                         QPalette::WindowText));
    painter.drawText(area, flags, this->text());
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::paintEvent(QPaintEvent* event) {
    // A caption set through the base class's setText is fitted once the event loop is back.
    if (autoSize_ && this->text() != fittedCaption_)
        QMetaObject::invokeMethod(
            this, [this] { AdjustBounds(); }, Qt::QueuedConnection);

    // Everything is drawn off-screen first: what lies beneath comes from rendering other
    // widgets, which must not paint onto this widget while it is being painted.
    const qreal ratio = this->devicePixelRatioF();
    QImage canvas(this->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        EraseBackground(painter);
        if (!themed_) {
            PaintGlyph(painter);
            PaintCaption(painter);
        }
    }
    {
        QPainter painter(this);
        painter.drawImage(0, 0, canvas);
    }
    if (themed_)
        TButtonBase::paintEvent(event);
}

template <class TButtonBase> bool TVXGlyphToggle<TButtonBase>::hitButton(const QPoint& pos) const {
    // Our own look puts the box and caption where the style would not; the whole control
    // takes the click, as the platform's check box does.
    return themed_ ? TButtonBase::hitButton(pos) : this->rect().contains(pos);
}

template <class TButtonBase> bool TVXGlyphToggle<TButtonBase>::event(QEvent* event) {
    const bool handled = TButtonBase::event(event);
    if (event->type() == QEvent::ParentChange)
        AdjustBounds();
    // The desktop's look changed: the user's choice of a Qt style may have come or gone.
    if (event->type() == QEvent::ThemeChange && ThemesActive() != themed_)
        ThemeChanged(ThemesActive());
    return handled;
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::keyPressEvent(QKeyEvent* event) {
    TButtonBase::keyPressEvent(event);
    if (event->key() == Qt::Key_Space)
        this->SetPressed(true);
    else
        InvalidateLook();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::keyReleaseEvent(QKeyEvent* event) {
    this->SetPressed(false);
    TButtonBase::keyReleaseEvent(event);
}

// Qt's own focus handling only repaints (our paint draws no focus frame) and releases a
// button held down by Space when the focus goes, so it keeps running here.
template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::focusInEvent(QFocusEvent* event) {
    TButtonBase::focusInEvent(event);
    InvalidateLook();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::focusOutEvent(QFocusEvent* event) {
    TButtonBase::focusOutEvent(event);
    InvalidateLook();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::changeEvent(QEvent* event) {
    TButtonBase::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        AdjustBounds();
        break;
    case QEvent::EnabledChange:
        this->SetHot(false);
        break;
    case QEvent::PaletteChange:
        InvalidateLook();
        break;
    default:
        break;
    }
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::resizeEvent(QResizeEvent* event) {
    TButtonBase::resizeEvent(event);
    AdjustBounds();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::moveEvent(QMoveEvent* event) {
    TButtonBase::moveEvent(event);
    AdjustBounds();
}

template <class TButtonBase> void TVXGlyphToggle<TButtonBase>::checkStateSet() {
    TButtonBase::checkStateSet();
    this->SetHot(false);
}

template class TVXGlyphToggle<QCheckBox>;
template class TVXGlyphToggle<QRadioButton>;
