#pragma once

#include "controls/VXEdit.h"

#include <QTimer>
#include <functional>
#include <optional>

enum class TUpDownDirection { Up, Down };

// The pair of arrow buttons at the right end of a spin edit. Each press (and each repeat while
// a button is held) announces the coming step through OnChanging before the control moves its
// own position within Min..Max.
class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    int Position() const { return position_; }
    void SetPosition(int position);

    // Set by the owning edit: whether the Qt style draws the buttons.
    void SetThemed(bool themed);

    // The half under a point, if any.
    std::optional<TUpDownDirection> HalfAt(const QPoint& point) const;

    std::function<void(TUpDownDirection)> OnChanging;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Notify(TUpDownDirection direction);
    void Repeat();
    QRect HalfRect(TUpDownDirection direction) const;
    void PaintFlatHalf(QPainter& painter, TUpDownDirection direction) const;
    void PaintThemedHalf(QPainter& painter, TUpDownDirection direction) const;

    int min_ = -32768;
    int max_ = 32767;
    int position_ = 0;
    bool themed_ = false;
    std::optional<TUpDownDirection> held_;
    QTimer repeat_;
};

// An edit for whole numbers with arrow buttons. A range applies only when MinValue or
// MaxValue is not 0, and only when the value changes: text typed, set or stepped is parsed,
// pulled into the range and written back at once.
class TVXSpinEdit : public TVXEdit {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Value READ Value WRITE SetValue)

public:
    explicit TVXSpinEdit(QWidget* parent = nullptr);
    ~TVXSpinEdit() override;

    int MinValue() const { return minValue_; }
    void SetMinValue(int value) { minValue_ = value; }
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value) { maxValue_ = value; }

    int Value() const { return value_; }
    void SetValue(int value);

    // One step up or down, as the arrow buttons do; the text then shows the value.
    void Step(TUpDownDirection direction);

    TUpDown* UpDown() const { return upDown_; }

    void SetThemed(bool themed) override;

protected:
    void Change() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void PlaceUpDown();

    TUpDown* upDown_;
    int value_ = 0;
    int maxValue_ = 0;
    int minValue_ = 0;
};
