#pragma once

#include "controls/DockLayout.h"
#include "controls/NotifyEvent.h"
#include "i18n/LanguageSet.h"

#include <QImage>
#include <QToolButton>

// What the speed buttons share: a small tool button that takes the focus from the keyboard
// only (Tab; Space or Return press it), shows a glyph bitmap (its bottom-left pixel's colour
// is transparent), can stay down as one of a group of siblings (GroupIndex, AllowAllUp, Down),
// docks to an edge of its parent (Align), and owns a language set for its caption and hint.
class TVxSpeedButtonBase : public QToolButton {
    Q_OBJECT

public:
    // Up, Disabled, Down (held by the mouse), Exclusive (stays down in its group).
    enum class TButtonState { Up, Disabled, Down, Exclusive };

    // Called by the form builder once the properties are set, else at the first show:
    // applies the language set.
    void Loaded();

    TLanguageSet& LanguageSet() { return languageSet_; }
    const TLanguageSet& LanguageSet() const { return languageSet_; }
    void SetLanguageSet(const TLanguageSet& other);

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

    bool MouseInControl() const { return mouseInControl_; }
    TButtonState State() const;

protected:
    explicit TVxSpeedButtonBase(QWidget* owner);

    // The raised or sunken frame of the button, by our own classic drawing or, when the user
    // chose a Qt style, by that style; returns the rectangle inside it.
    QRect PaintFrame(QPainter& painter, bool themed);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyLanguageSet(const TLanguageSet& set);
    void ReleaseGroupSiblings();
    void WatchParent();

    QImage glyph_;
    QImage transparentGlyph_;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool loaded_ = false;
    bool mouseInControl_ = false;
    TAlign align_ = TAlign::alNone;
    QWidget* watchedParent_ = nullptr;
    TLanguageSet languageSet_;
};

// The glyph with every pixel of its bottom-left pixel's colour made transparent.
QImage GlyphWithTransparency(const QImage& glyph);
