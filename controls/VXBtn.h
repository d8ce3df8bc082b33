#pragma once

#include "controls/NotifyEvent.h"
#include "controls/StyleColors.h"
#include "i18n/LanguageSet.h"

#include <QImage>
#include <QPushButton>

// The push button of every dialog: a real QPushButton (keyboard, default button and clicks
// stay Qt's) that paints its own rounded, shaded face in three states (normal, hot, pressed),
// all derived from MainColor and ShadowColor. When the user asked Qt for a style the face is
// left to that style.
class TVXBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(uint MainColor READ MainColor WRITE SetMainColor)
    Q_PROPERTY(uint ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(bool XPThemeActive READ XPThemeActive)

public:
    static constexpr TColor DefaultMainColor = 0xFCFCFC;
    static constexpr TColor DefaultShadowColor = 0xC3C3C3;

    // The three looks of the face; a disabled button shows the normal one.
    enum class TFaceState { Normal, Hot, Pressed };

    explicit TVXBtn(QWidget* owner = nullptr);
    ~TVXBtn() override;

    // Called by the form builder once the properties are set, else at the first show:
    // applies the language set.
    void Loaded();

    TLanguageSet& LanguageSet() { return languageSet_; }
    const TLanguageSet& LanguageSet() const { return languageSet_; }
    // Copies the other set's texts; the button keeps its own set.
    void SetLanguageSet(const TLanguageSet& other);

    TColor MainColor() const { return mainColor_; }
    void SetMainColor(TColor color);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor color);

    bool XPThemeActive() const { return xpThemeActive_; }
    // The desktop switched styles: true hands the look to the Qt style, false paints the face.
    // A QEvent::ThemeChange calls it with ThemesActive().
    void ThemeChanged(bool active);

    bool IsHot() const { return hot_; }
    bool IsPressed() const { return pressed_; }
    // The face the next paint shows, from the hot and pressed flags and the enabled state.
    TFaceState FaceState() const;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void checkStateSet() override;

private:
    void ApplyLanguageSet(const TLanguageSet& set);
    // Repaints the face, unless the Qt style draws this button.
    void InvalidateFace();
    // Draws the whole button (parent background, face, caption) into faceBitmap_.
    void PaintButtonFace();

    bool xpThemeActive_;
    bool loaded_ = false;
    QString cachedCaption_;
    QString displayText_; // cachedCaption_ without "&", what the caption is measured by
    bool hot_ = false;
    bool pressed_ = false;
    TColor mainColor_ = DefaultMainColor;
    TColor shadowColor_ = DefaultShadowColor;
    // Off-screen picture of the whole button, copied to the screen in one go so a half-drawn
    // face never shows.
    QImage faceBitmap_;
    TLanguageSet languageSet_;
};
