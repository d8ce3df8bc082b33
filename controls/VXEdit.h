#pragma once

#include "controls/NotifyEvent.h"
#include "controls/StyleColors.h"
#include "i18n/LanguageSet.h"

#include <QLineEdit>
#include <functional>

// A single-line edit that, without a user-chosen Qt style, is flat: a one-pixel border in
// ColorInBorder while the mouse is over it or it has the focus, ColorOutBorder otherwise.
class TVXEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(quint32 ColorInBorder READ ColorInBorder WRITE SetColorInBorder)
    Q_PROPERTY(quint32 ColorOutBorder READ ColorOutBorder WRITE SetColorOutBorder)
    Q_PROPERTY(bool NumbersOnly READ NumbersOnly WRITE SetNumbersOnly)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)

public:
    static constexpr TColor DefaultColorInBorder = 0xF0CAA6;  // RGB(166, 202, 240)
    static constexpr TColor DefaultColorOutBorder = 0x808080; // RGB(128, 128, 128)

    explicit TVXEdit(QWidget* parent = nullptr);
    ~TVXEdit() override;

    // Runs once the form has set the properties (else at the first show): picks the frame and
    // applies the language set.
    virtual void Loaded();

    TColor ColorInBorder() const { return colorInBorder_; }
    void SetColorInBorder(TColor color);
    TColor ColorOutBorder() const { return colorOutBorder_; }
    void SetColorOutBorder(TColor color);

    // Typing admits digits only; pasted, dropped and programmatic text pass unfiltered.
    bool NumbersOnly() const { return numbersOnly_; }
    void SetNumbersOnly(bool numbersOnly) { numbersOnly_ = numbersOnly; }

    // Whether reaching the field with Tab selects its whole text (Qt's habit, on by default).
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }

    TLanguageSet& LanguageSet() { return languageSet_; }
    const TLanguageSet& LanguageSet() const { return languageSet_; }
    // Copies the other set's texts; the edit keeps its own set.
    void SetLanguageSet(const TLanguageSet& other);

    // Whether the Qt style draws the look; changes when the visual style does.
    bool Themed() const { return themed_; }
    virtual void SetThemed(bool themed);

    bool Hot() const { return hot_; }
    bool Pressed() const { return pressed_; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // Raised whenever the text actually changes, typed or set from code.
    TNotifyEvent OnChange;

protected:
    // The text has changed; raises OnChange.
    virtual void Change();
    // The flat one-pixel border; only without a Qt style.
    void PaintBorder();
    // Where the text sits inside the border; grows on the right for a spin edit's buttons.
    void SetExtraRightMargin(int pixels);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void ApplyLanguageSet(const TLanguageSet& set);
    void UpdateFrame();
    void Invalidate();

    bool themed_;
    bool loaded_ = false;
    bool hot_ = false;
    bool pressed_ = false;
    bool numbersOnly_ = false;
    bool autoSelect_ = true;
    int extraRightMargin_ = 0;
    TColor colorInBorder_ = DefaultColorInBorder;
    TColor colorOutBorder_ = DefaultColorOutBorder;
    TLanguageSet languageSet_;
};
