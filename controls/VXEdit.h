#pragma once

#include "controls/SkinnedControl.h"
#include "controls/StyleColors.h"

#include <QLineEdit>
#include <functional>

// A single-line edit that, without a user-chosen Qt style, is flat: a one-pixel border in
// ColorInBorder while the mouse is over it or it has the focus, ColorOutBorder otherwise.
class TVXEdit : public TVXSkinnedControl<QLineEdit> {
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
    void Loaded() override;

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

    // Whether the Qt style draws the look; changes when the visual style does.
    bool Themed() const { return themed_; }
    virtual void SetThemed(bool themed);

    // Raised whenever the text actually changes, typed or set from code.
    TNotifyEvent OnChange;

protected:
    void ApplyLanguageSet(const TLanguageSet& set) override;
    // Repaints the border, unless the Qt style draws this edit.
    void InvalidateLook() override;

    // The text has changed; raises OnChange.
    virtual void Change();
    // The flat one-pixel border; only without a Qt style.
    void PaintBorder();
    // Where the text sits inside the border; grows on the right for a spin edit's buttons.
    void SetExtraRightMargin(int pixels);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void UpdateFrame();

    bool themed_;
    bool numbersOnly_ = false;
    bool autoSelect_ = true;
    int extraRightMargin_ = 0;
    TColor colorInBorder_ = DefaultColorInBorder;
    TColor colorOutBorder_ = DefaultColorOutBorder;
};
