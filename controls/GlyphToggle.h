#pragma once

#include "controls/SkinnedControl.h"

#include <QCheckBox>
#include <QFont>
#include <QImage>
#include <QRadioButton>
#include <QString>

// The side of the box on which the caption stands.
enum class TLeftRight { taLeftJustify, taRightJustify };

// One cell of a glyph strip: four 13 x 13 pictures side by side.
enum TGlyphCell { gcCheckedHot = 0, gcChecked = 1, gcUncheckedHot = 2, gcUnchecked = 3 };
constexpr int GlyphCellSize = 13;

// The cell for a state: the hot pictures while the mouse is over the control or it has the
// keyboard focus.
TGlyphCell GlyphCellFor(bool hotOrFocused, bool checked);

// A glyph strip from the resources, as 32-bit ARGB. With `fuchsiaTransparent`, its fuchsia
// pixels become transparent. Loaded once per process.
const QImage& GlyphStrip(const QString& resource, bool fuchsiaTransparent);

// The box size of a check box or radio glyph: 13 pixels at 96 dots per inch, growing with the
// screen's logical resolution as the text does.
int CheckMarkWidth(const QWidget* control);

// What the skinned check box and radio button share. They stay real Qt buttons (checking,
// grouping and keys are Qt's) and add: their own glyph instead of the style's indicator, a
// see-through background that shows what lies under them, sizing to the caption, hover and
// focus looks, and OnChange, raised only when the user toggles the control.
template <class TButtonBase> class TVXGlyphToggle : public TVXSkinnedControl<TButtonBase> {
public:
    // Paint what lies under the control (the parent and overlapping earlier siblings) rather
    // than the parent's plain colour. Takes effect at the next paint.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent) { transparent_ = transparent; }

    TLeftRight Alignment() const { return alignment_; }
    void SetAlignment(TLeftRight alignment);

    // QAbstractButton::setText is not virtual: the caption is set through this one so the
    // control fits itself to it.
    void setText(const QString& text);

    // Sizes the control to its caption: glyph box + 4 + caption width, at least the box high.
    // The edge away from the caption stays in place. Only with a parent, and only when the
    // control sizes itself.
    void AdjustBounds();
    QSize FittedSize() const;

    bool Themed() const { return themed_; }
    // The desktop switched styles: true leaves the look to the Qt style (no glyph). A
    // QEvent::ThemeChange calls it with ThemesActive().
    void ThemeChanged(bool active);

    // The cell the next paint shows and where it goes.
    TGlyphCell CurrentGlyphCell() const;
    QRect GlyphBox() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TNotifyEvent OnChange;

protected:
    TVXGlyphToggle(const QString& glyphResource, bool fuchsiaTransparent, bool autoSize,
                   QWidget* owner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    void ApplyLanguageSet(const TLanguageSet& set) override;
    // Repaints the glyph, unless the Qt style draws this control.
    void InvalidateLook() override;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Qt calls this only when the state is set by code, never for a user's click.
    void checkStateSet() override;

private:
    void EraseBackground(QPainter& painter);
    void PaintGlyph(QPainter& painter);
    void PaintCaption(QPainter& painter);

    const QImage glyphStrip_; // shares the pixels of the process-wide strip
    bool themed_;
    bool transparent_ = true;
    bool autoSize_;
    TLeftRight alignment_ = TLeftRight::taRightJustify;
    QString fittedCaption_;
    // The last measurement and what it was taken for: every move, resize and size hint asks.
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable int measuredBox_ = -1;
    mutable QSize measured_;
};

extern template class TVXGlyphToggle<QCheckBox>;
extern template class TVXGlyphToggle<QRadioButton>;
