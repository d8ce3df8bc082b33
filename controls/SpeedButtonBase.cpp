/*
 * Gives the speed button its shared behaviour: a tool button that gets the focus only from Tab,
 * presses on Return, keeps the grouped buttons of one parent exclusive and docks itself along that
 * parent's edges. Grouping runs through the toggled signal: a button going down, by click or by
 * code, raises every direct sibling with the same group index. Docking gathers the parent's direct
 * speed-button children with their Align and hands them to DockWidgets. It runs again when a
 * button changes parent, resizes, shows or hides, or when the watched parent resizes. PaintFrame
 * draws the border, themed or classic, and returns the rectangle left inside it.
 */
#include "controls/SpeedButtonBase.h"

#include "base/text/AnsiCodePage.h"
#include "controls/KeyboardAccess.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace {
// One-pixel frame: `topLeft` along the top and left edges, `bottomRight` along the others.
void Edge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// Docks the speed buttons of `parent` that have an Align, in creation order.
void AlignSpeedButtons(QWidget* parent) {
    // Placing one button resizes it, which asks for the whole layout again.
    static bool aligning = false;
    if (!parent || aligning)
        return;
    aligning = true;
    std::vector<TDockedWidget> docked;
    for (TVxSpeedButtonBase* button :
         parent->findChildren<TVxSpeedButtonBase*>(Qt::FindDirectChildrenOnly))
        docked.push_back({button, button->Align()});
    // contentsRect leaves out the parent's margins, so the docked buttons stay inside them.
    DockWidgets(parent->contentsRect(), docked);
    aligning = false;
}
} // namespace

QImage GlyphWithTransparency(const QImage& glyph) {
    // A null or empty image gives a null result, which SetGlyph turns into no icon.
    if (glyph.isNull() || glyph.width() == 0 || glyph.height() == 0)
        return {};
    QImage keyed = glyph.convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel names the see-through colour, with alpha forced opaque so the
    // comparison uses RGB alone; for example, a corner of 0xFF008080 clears every pixel whose RGB
    // is 008080.
    const QRgb transparent = keyed.pixel(0, keyed.height() - 1) | 0xFF000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] | 0xFF000000u) == transparent)
                line[x] = 0;
    }
    return keyed;
}

TVxSpeedButtonBase::TVxSpeedButtonBase(QWidget* owner) : TVXSkinnedControl(owner) {
    // A click never gives a speed button the focus, so the mouse sees the classic look; the
    // keyboard reaches it with Tab. The size is the classic speed button's.
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    resize(23, 22);
    connect(this, &QAbstractButton::toggled, this, [this](bool down) {
        if (down)
            ReleaseGroupSiblings();
    });
    // The parent is watched from the start, so its resizes move an aligned button.
    WatchParent();
}

void TVxSpeedButtonBase::ApplyLanguageSet(const TLanguageSet& set) {
    setText(FromAnsi(set.ActiveCaption()));
    setToolTip(FromAnsi(set.ActiveHint()));
}

void TVxSpeedButtonBase::SetGlyph(const QImage& glyph) {
    glyph_ = glyph;
    // glyph_ keeps the image as given; the icon uses the keyed copy.
    transparentGlyph_ = GlyphWithTransparency(glyph);
    // The icon serves the Qt style when it draws the button.
    setIcon(transparentGlyph_.isNull() ? QIcon() : QIcon(QPixmap::fromImage(transparentGlyph_)));
    // The icon size follows the glyph so the style draws it at its own size; a null glyph leaves
    // the previous icon size.
    if (!transparentGlyph_.isNull())
        setIconSize(transparentGlyph_.size());
    update();
}

void TVxSpeedButtonBase::SetFlat(bool flat) {
    setAutoRaise(flat);
    update();
}

// Index 0 means ungrouped: the button stops being checkable and comes up. With a nonzero index a
// button that is already down raises the others of its new group; for example, moving a down
// button from group 1 to group 2 raises group 2's down button.
void TVxSpeedButtonBase::SetGroupIndex(int index) {
    if (index == groupIndex_)
        return;
    groupIndex_ = index;
    setCheckable(index != 0);
    if (index == 0)
        setChecked(false);
    else if (isChecked())
        ReleaseGroupSiblings();
}

void TVxSpeedButtonBase::SetDown(bool down) {
    // Only a grouped button stays down; the down button of a group without AllowAllUp comes
    // up only when another one goes down.
    if (groupIndex_ == 0 || down == isChecked() || (!down && !allowAllUp_))
        return;
    setChecked(down);
}

// Without AllowAllUp a click on the down button is ignored; only a sibling going down raises it.
void TVxSpeedButtonBase::nextCheckState() {
    if (isChecked() && !allowAllUp_)
        return;
    QToolButton::nextCheckState();
}

// Each sibling's setChecked(false) emits toggled(false), which releases nothing further.
void TVxSpeedButtonBase::ReleaseGroupSiblings() {
    if (groupIndex_ == 0 || !parentWidget())
        return;
    const auto siblings =
        parentWidget()->findChildren<TVxSpeedButtonBase*>(Qt::FindDirectChildrenOnly);
    for (TVxSpeedButtonBase* sibling : siblings)
        if (sibling != this && sibling->groupIndex_ == groupIndex_)
            sibling->setChecked(false);
}

void TVxSpeedButtonBase::SetAlign(TAlign align) {
    if (align == align_)
        return;
    align_ = align;
    // Docking runs again at once, so the change shows without waiting for a resize.
    AlignSpeedButtons(parentWidget());
}

// Disabled comes before Down, and Down before Exclusive: a checked button held by the mouse
// reports Down.
TVxSpeedButtonBase::TButtonState TVxSpeedButtonBase::State() const {
    if (!isEnabled())
        return TButtonState::Disabled;
    if (isDown())
        return TButtonState::Down;
    return isChecked() ? TButtonState::Exclusive : TButtonState::Up;
}

// For a 23 x 22 raised classic button the returned rectangle is 19 x 18 at (2, 2).
QRect TVxSpeedButtonBase::PaintFrame(QPainter& painter, bool themed) {
    QRect r = rect();
    const TButtonState state = State();
    const bool sunk = state == TButtonState::Down || state == TButtonState::Exclusive;
    // A flat button shows a frame only when it is sunk or hovered while enabled; a raised one
    // always shows it.
    const bool framed = !Flat() || sunk || (IsHot() && isEnabled());
    if (themed) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        if (IsHot() && isEnabled())
            option.state |= QStyle::State_MouseOver;
        if (framed)
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        const int inset = Flat() ? 1 : 2;
        return r.adjusted(inset, inset, -inset, -inset);
    }
    const QPalette& colors = palette();
    if (Flat()) {
        if (framed) {
            // Sunk swaps the light and dark edges, so the button looks pressed in.
            if (sunk)
                Edge(painter, r, colors.color(QPalette::Dark), colors.color(QPalette::Light));
            else
                Edge(painter, r, colors.color(QPalette::Light), colors.color(QPalette::Dark));
        }
        return r.adjusted(1, 1, -1, -1);
    }
    // The classic push-button frame: two pixels, filled with the button colour.
    if (sunk) {
        Edge(painter, r, colors.color(QPalette::Shadow), colors.color(QPalette::Shadow));
        Edge(painter, r.adjusted(1, 1, -1, -1), colors.color(QPalette::Dark),
             colors.color(QPalette::Dark));
    } else {
        Edge(painter, r, colors.color(QPalette::Light), colors.color(QPalette::Shadow));
        Edge(painter, r.adjusted(1, 1, -1, -1), colors.color(QPalette::Midlight),
             colors.color(QPalette::Dark));
    }
    r.adjust(2, 2, -2, -2);
    painter.fillRect(r, colors.color(QPalette::Button));
    return r;
}

void TVxSpeedButtonBase::keyPressEvent(QKeyEvent* event) {
    // Return presses the focused button, as it does a push button, rather than reaching the
    // window's default button.
    if (IsPressKey(event, false)) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

bool TVxSpeedButtonBase::event(QEvent* event) {
    // The base runs first, so geometry and visibility are already up to date when docking runs.
    const bool handled = QToolButton::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        // A new parent needs the resize filter moved and its children docked again.
        WatchParent();
        AlignSpeedButtons(parentWidget());
        break;
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (align_ != TAlign::alNone)
            AlignSpeedButtons(parentWidget());
        break;
    default:
        break;
    }
    return handled;
}

bool TVxSpeedButtonBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedParent_ && event->type() == QEvent::Resize && align_ != TAlign::alNone)
        AlignSpeedButtons(watchedParent_);
    return QToolButton::eventFilter(watched, event);
}

// One filter on the current parent at a time: the old one is removed before the new one goes on,
// and an unchanged parent is left alone.
void TVxSpeedButtonBase::WatchParent() {
    if (watchedParent_ == parentWidget())
        return;
    if (watchedParent_)
        watchedParent_->removeEventFilter(this);
    watchedParent_ = parentWidget();
    if (watchedParent_)
        watchedParent_->installEventFilter(this);
}
