/*
 * Provides a whole-number edit with an arrow-button pair at its right end. TUpDown records which
 * half was pressed in held_, calls Notify once at once, and then repeats through its timer while
 * the button stays held. Notify reports the step through OnChanging before it moves the widget's
 * own clamped position. TVXSpinEdit routes OnChanging to Step, which changes value_ through
 * SetValue and writes the number back into the text. Change parses typed text in the same way.
 * PlaceUpDown lays out the buttons and the edit's right margin, and runs on construction, on
 * resize and on theme change.
 */
#include "controls/VXSpinEdit.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>
#include <limits>

namespace {
// Held arrow buttons repeat like Qt's own buttons do.
constexpr int RepeatDelayMs = 300;
// The first repeat comes after 300 ms; Repeat then sets the interval to 100 ms for the rest of the
// hold.
constexpr int RepeatIntervalMs = 100;

// A small solid triangle of 5, 3 and 1 pixels centred in `rect`, the arrows of the flat look.
void PaintArrow(QPainter& painter, const QRect& rect, TUpDownDirection direction,
                const QColor& color) {
    // Example: for a 15 x 10 rect at the origin, x0 is 5 and y0 is 4. An up arrow fills 1 pixel at
    // (7, 4), 3 at (6, 5) and 5 at (5, 6).
    const int x0 = rect.left() + rect.width() / 2 - 2;
    const int y0 = rect.top() + rect.height() / 2 - 1;
    for (int row = 0; row < 3; ++row) {
        const int widthOfRow = 5 - 2 * row;
        const int y = direction == TUpDownDirection::Down ? y0 + row : y0 + 2 - row;
        painter.fillRect(QRect(x0 + row, y, widthOfRow, 1), color);
    }
}
} // namespace

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::ArrowCursor);
    // NoFocus keeps a click on the buttons from taking the focus away from the edit.
    setFocusPolicy(Qt::NoFocus);
    repeat_.setSingleShot(false);
    connect(&repeat_, &QTimer::timeout, this, [this] { Repeat(); });
}

// qBound needs its lower bound first, so the ends are ordered here. SetRange(10, 0) with position
// 20 gives position 10.
void TUpDown::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    position_ = qBound(qMin(min_, max_), position_, qMax(min_, max_));
}

void TUpDown::SetPosition(int position) {
    position_ = qBound(qMin(min_, max_), position, qMax(min_, max_));
}

void TUpDown::SetThemed(bool themed) {
    themed_ = themed;
    update();
}

QRect TUpDown::HalfRect(TUpDownDirection direction) const {
    const int upperHeight = height() / 2;
    return direction == TUpDownDirection::Up
               ? QRect(0, 0, width(), upperHeight)
               : QRect(0, upperHeight, width(), height() - upperHeight);
}

std::optional<TUpDownDirection> TUpDown::HalfAt(const QPoint& point) const {
    for (auto direction : {TUpDownDirection::Up, TUpDownDirection::Down})
        if (HalfRect(direction).contains(point))
            return direction;
    return std::nullopt;
}

// Example: at position 32767 with max 32767, an up step gives qMin(32767, 32766) + 1, which is
// 32767, so the position stays at the end.
void TUpDown::Notify(TUpDownDirection direction) {
    if (OnChanging)
        OnChanging(direction);
    SetPosition(direction == TUpDownDirection::Up ? qMin(position_, max_ - 1) + 1
                                                  : qMax(position_, min_ + 1) - 1);
}

// held_ is cleared on release or on disable, so a timeout that arrives after that does nothing.
void TUpDown::Repeat() {
    if (!held_)
        return;
    repeat_.setInterval(RepeatIntervalMs);
    // Only while the pointer stays over the button that was pressed.
    if (HalfAt(mapFromGlobal(QCursor::pos())) == held_)
        Notify(*held_);
}

void TUpDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    // held_ both drives the sunken look in painting and selects the direction for repeats.
    held_ = HalfAt(event->position().toPoint());
    if (!held_)
        return;
    update();
    Notify(*held_);
    // The first timeout waits for the longer delay.
    repeat_.start(RepeatDelayMs);
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    repeat_.stop();
    held_.reset();
    update();
}

void TUpDown::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Disabling the widget while a button is held stops the repeats, which would otherwise keep
    // stepping.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        repeat_.stop();
        held_.reset();
    }
}

void TUpDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (auto direction : {TUpDownDirection::Up, TUpDownDirection::Down}) {
        if (themed_)
            PaintThemedHalf(painter, direction);
        else
            PaintFlatHalf(painter, direction);
    }
}

void TUpDown::PaintFlatHalf(QPainter& painter, TUpDownDirection direction) const {
    const QRect half = HalfRect(direction);
    const QPalette& colors = palette();
    const bool down = held_ == direction;
    painter.fillRect(half, colors.color(QPalette::Button));
    // A flat button: one shadow-coloured line round it; held, it sinks with a dark top-left.
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawRect(half.adjusted(0, 0, -1, -1));
    if (down) {
        painter.setPen(colors.color(QPalette::Dark));
        painter.drawLine(half.left() + 1, half.top() + 1, half.right() - 1, half.top() + 1);
        painter.drawLine(half.left() + 1, half.top() + 1, half.left() + 1, half.bottom() - 1);
    }
    const QColor arrow =
        isEnabled() ? QColor(Qt::black) : colors.color(QPalette::Disabled, QPalette::Text);
    // A held arrow shifts one pixel down and right, matching the sunken edge.
    PaintArrow(painter, down ? half.translated(1, 1) : half, direction, arrow);
}

void TUpDown::PaintThemedHalf(QPainter& painter, TUpDownDirection direction) const {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = HalfRect(direction);
    if (held_ == direction)
        button.state |= QStyle::State_Sunken;
    else
        button.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
    QStyleOption arrow = button;
    // The arrow is inset 2 pixels on each side so it stays clear of the bevel.
    arrow.rect = button.rect.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(direction == TUpDownDirection::Up ? QStyle::PE_IndicatorArrowUp
                                                             : QStyle::PE_IndicatorArrowDown,
                           &arrow, &painter, this);
}

TVXSpinEdit::TVXSpinEdit(QWidget* parent) : TVXEdit(parent), upDown_(new TUpDown(this)) {
    SetNumbersOnly(true);
    upDown_->SetThemed(Themed());
    // A read-only edit ignores the buttons, although the buttons still press and repeat.
    upDown_->OnChanging = [this](TUpDownDirection direction) {
        if (!isReadOnly())
            Step(direction);
    };
    // The text starts out matching value_, which is 0.
    setText(QStringLiteral("0"));
    PlaceUpDown();
}

TVXSpinEdit::~TVXSpinEdit() = default;

void TVXSpinEdit::SetThemed(bool themed) {
    TVXEdit::SetThemed(themed);
    upDown_->SetThemed(themed);
    // Themed and flat layouts place the buttons differently, so they are laid out again.
    PlaceUpDown();
}

void TVXSpinEdit::SetValue(int value) {
    if (value == value_)
        return;
    value_ = value;
    // With both limits 0 there is no range. The text is then not rewritten here; Step writes it
    // itself.
    if (minValue_ == 0 && maxValue_ == 0)
        return;
    // Example: with range 1 to 10, SetValue(15) stores 10 and shows "10".
    if (value_ < minValue_)
        value_ = minValue_;
    if (value_ > maxValue_)
        value_ = maxValue_;
    setText(QString::number(value_));
}

void TVXSpinEdit::Step(TUpDownDirection direction) {
    // Saturates rather than wrapping past the ends of the 32-bit range.
    constexpr int Highest = std::numeric_limits<int>::max();
    constexpr int Lowest = std::numeric_limits<int>::min();
    if (direction == TUpDownDirection::Up)
        SetValue(value_ == Highest ? value_ : value_ + 1);
    else
        SetValue(value_ == Lowest ? value_ : value_ - 1);
    // The text is written even when SetValue returned early, for example with no range or no
    // change. At the top of a range, Up from 10 asks for 11, is held at 10, and still shows "10".
    setText(QString::number(value_));
}

void TVXSpinEdit::Change() {
    bool parsed = false;
    const int typed = text().toInt(&parsed, 10);
    // Empty text counts as 0; unparsable text such as a lone "-" keeps the previous value.
    SetValue(parsed ? typed : text().isEmpty() ? 0 : value_);
    TVXEdit::Change();
}

void TVXSpinEdit::PlaceUpDown() {
    // The buttons take the width of a scroll bar in the current style.
    const int buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QRect client = rect();
    if (Themed()) {
        // The style's frame lies inside the widget; the buttons sit within it.
        const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        client.adjust(frameWidth, frameWidth, -frameWidth, -frameWidth);
        // Example: a widget 100 x 24 with a frame width of 2 and a button width of 16 puts the
        // buttons at x 82, y 2, 16 x 20.
        upDown_->setGeometry(client.right() + 1 - buttonWidth, client.top(), buttonWidth,
                             client.height());
    } else {
        // Example: the same widget, flat, puts the buttons at x 82, y 2, 16 x 20, with the text
        // margin set to 17.
        upDown_->setGeometry(client.width() - buttonWidth - 2, 2, buttonWidth, client.height() - 4);
    }
    // The text stops where the buttons begin.
    SetExtraRightMargin(Themed() ? buttonWidth : buttonWidth + 1);
}

void TVXSpinEdit::resizeEvent(QResizeEvent* event) {
    // The buttons are moved before the base class handles the new size.
    PlaceUpDown();
    TVXEdit::resizeEvent(event);
}

void TVXSpinEdit::keyPressEvent(QKeyEvent* event) {
    // The arrow keys step, as in every spin box.
    if (!isReadOnly() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Step(event->key() == Qt::Key_Up ? TUpDownDirection::Up : TUpDownDirection::Down);
        event->accept();
        return;
    }
    TVXEdit::keyPressEvent(event);
}

void TVXSpinEdit::wheelEvent(QWheelEvent* event) {
    // Only with the focus, so that scrolling a dialog past the field leaves it alone.
    const int delta = event->angleDelta().y();
    // A zero vertical delta, from a purely horizontal scroll, goes to the base class.
    if (isReadOnly() || delta == 0 || !hasFocus())
        return TVXEdit::wheelEvent(event);
    Step(delta > 0 ? TUpDownDirection::Up : TUpDownDirection::Down);
    event->accept();
}
