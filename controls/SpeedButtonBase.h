#pragma once

#include "controls/DockLayout.h"
#include "controls/SkinnedControl.h"

#include <QImage>
#include <QToolButton>

// What the speed buttons share: a small tool button that takes the focus from the keyboard
// only (Tab; Space or Return press it), shows a glyph bitmap (its bottom-left pixel's colour
// is transparent), can stay down as one of a group of siblings (GroupIndex, AllowAllUp, Down),
// docks to an edge of its parent (Align), and owns a language set for its caption and hint.
class TVxSpeedButtonBase : public TVXSkinnedControl<QToolButton> {
    Q_OBJECT

public:
    // Up, Disabled, Down (held by the mouse), Exclusive (stays down in its group).
    enum class TButtonState { Up, Disabled, Down, Exclusive };

    const QImage& Glyph() const { return glyph_; }
    void SetGlyph(const QImage& glyph);
    // The glyph with its transparent colour keyed out; null for no glyph.
    const QImage& TransparentGlyph() const { return transparentGlyph_; }

    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat);

    // Buttons of one parent with the same GroupIndex (not 0) stay down one at a time.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    // Whether the down button of a group comes up again when clicked.
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }
    bool Down() const { return isChecked(); }
    void SetDown(bool down);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    TButtonState State() const;

protected:
    explicit TVxSpeedButtonBase(QWidget* owner);

    // The raised or sunken frame of the button, by our own classic drawing or, when the user
    // chose a Qt style, by that style; returns the rectangle inside it.
    QRect PaintFrame(QPainter& painter, bool themed);

    void ApplyLanguageSet(const TLanguageSet& set) override;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReleaseGroupSiblings();
    void WatchParent();

    QImage glyph_;
    QImage transparentGlyph_;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    TAlign align_ = TAlign::alNone;
    QWidget* watchedParent_ = nullptr;
};

// The glyph with every pixel of its bottom-left pixel's colour made transparent.
QImage GlyphWithTransparency(const QImage& glyph);
