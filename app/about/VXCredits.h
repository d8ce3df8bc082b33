#pragma once

#include "controls/NotifyEvent.h"
#include "controls/StyleColors.h"
#include "controls/VxImage.h"

#include <QFont>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QTimer;

// A framed box in which lines of text scroll upwards without end: each line centred, the
// whole text rising one pixel every Interval milliseconds from just below the bottom edge
// until its last line has left the top, then starting over. Without Animate the lines stand
// still from the top. Each frame is one copy of the text column, painted once, so the cost of
// a tick does not grow with the number of lines.
class TVXCreditsScroller : public QWidget {
public:
    static constexpr int DefaultInterval = 50;
    static constexpr int StillTopMargin = 4;

    explicit TVXCreditsScroller(QWidget* owner = nullptr);
    ~TVXCreditsScroller() override;

    const QStringList& Credits() const { return credits_; }
    void SetCredits(const QStringList& lines);
    const QFont& CreditsFont() const { return creditsFont_; }
    void SetCreditsFont(const QFont& font);
    TColor CreditsFontColor() const { return creditsFontColor_; }
    void SetCreditsFontColor(TColor color);
    TColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TColor color);
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor color);
    // Switching either way starts the text again from below the bottom edge.
    bool Animate() const { return animate_; }
    void SetAnimate(bool animate);
    // Milliseconds between two one-pixel steps.
    uint Interval() const { return interval_; }
    void SetInterval(uint milliseconds);

    // The height of one line: that of the text "A" in CreditsFont.
    int LineHeight() const;
    // Where the first line's top is while scrolling; it may be negative.
    int ScrollPosition() const { return position_; }
    // One step of the scrolling (the timer's tick).
    void ScrollStep();

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The lines, centred, on the background, for the current size, font and colours.
    const QPixmap& TextColumn();
    void Changed();

    QStringList credits_;
    QFont creditsFont_;
    TColor creditsFontColor_ = 0xFFFFFF;
    TColor backgroundColor_ = 0;
    TColor borderColor_ = 0xFFFFFF;
    bool animate_ = false;
    uint interval_ = DefaultInterval;
    int position_ = 0;
    bool pressed_ = false;
    QTimer* timer_;
    QPixmap textColumn_;
};
