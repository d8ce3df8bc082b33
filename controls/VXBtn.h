#pragma once

#include "controls/SkinnedControl.h"
#include "controls/StyleColors.h"

#include <QImage>
#include <QPushButton>

// The push button of every dialog: a real QPushButton (keyboard, default button and clicks
// stay Qt's) that paints its own rounded, shaded face in three states (normal, hot, pressed),
// all derived from MainColor and ShadowColor. When the user asked Qt for a style the face is
// left to that style.
class TVXBtn : public TVXSkinnedControl<QPushButton> {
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

    TColor MainColor() const { return mainColor_; }
    void SetMainColor(TColor color);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor color);

    bool XPThemeActive() const { return xpThemeActive_; }
    // The desktop switched styles: true hands the look to the Qt style, false paints the face.
    // A QEvent::ThemeChange calls it with ThemesActive().
    void ThemeChanged(bool active);

    // The face the next paint shows, from the hot and pressed flags and the enabled state.
    TFaceState FaceState() const;

protected:
    void ApplyLanguageSet(const TLanguageSet& set) override;
    // Repaints the face, unless the Qt style draws this button.
    void InvalidateLook() override;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void checkStateSet() override;

private:
    // Draws the whole button (parent background, face, caption) into faceBitmap_.
    void PaintButtonFace();

    bool xpThemeActive_;
    QString cachedCaption_;
    QString displayText_; // cachedCaption_ without "&", what the caption is measured by
    TColor mainColor_ = DefaultMainColor;
    TColor shadowColor_ = DefaultShadowColor;
    // Off-screen picture of the whole button, copied to the screen in one go so a half-drawn
    // face never shows.
    QImage faceBitmap_;
};
