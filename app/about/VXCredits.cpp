/*
 * Paints the credits as one cached pixmap of centred lines, which a timer slides up one pixel per
 * tick, and draws the frame on top. Setters that change how the column looks drop the cache
 * through Changed, and TextColumn rebuilds it at the next paint.
 */
#include "app/about/VXCredits.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TVXCreditsScroller::TVXCreditsScroller(QWidget* owner)
    : QWidget(owner), creditsFont_(QStringLiteral("Tahoma")), timer_(new QTimer(this)) {
    resize(305, 201);
    // The whole face is painted each time; nothing underneath needs to show first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(int(interval_));
    connect(timer_, &QTimer::timeout, this, &TVXCreditsScroller::ScrollStep);
}

TVXCreditsScroller::~TVXCreditsScroller() = default;

void TVXCreditsScroller::SetCredits(const QStringList& lines) {
    credits_ = lines;
    Changed();
    // Assistive technology reads the credits as the scroller's name.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void TVXCreditsScroller::SetCreditsFont(const QFont& font) {
    creditsFont_ = font;
    Changed();
}

void TVXCreditsScroller::SetCreditsFontColor(TColor color) {
    creditsFontColor_ = color;
    Changed();
}

void TVXCreditsScroller::SetBackgroundColor(TColor color) {
    backgroundColor_ = color;
    Changed();
}

void TVXCreditsScroller::SetBorderColor(TColor color) {
    borderColor_ = color;
    // The border is not part of the cached column, so a repaint is enough and the cache is kept.
    repaint();
}

void TVXCreditsScroller::SetAnimate(bool animate) {
    position_ = LineHeight() + height();
    animate_ = animate;
    if (animate)
        timer_->start();
    else
        timer_->stop();
    repaint();
}

void TVXCreditsScroller::SetInterval(uint milliseconds) {
    interval_ = milliseconds;
    timer_->setInterval(int(qMin<uint>(milliseconds, INT_MAX)));
}

int TVXCreditsScroller::LineHeight() const {
    return QFontMetrics(creditsFont_).height();
}

void TVXCreditsScroller::ScrollStep() {
    const int lineHeight = LineHeight();
    // Restarts once the column's bottom has risen above the top. With 10 lines of 16, the position
    // falls to -161 and the next tick sets it back to the start.
    if (position_ < -(int(credits_.size()) * lineHeight))
        position_ = lineHeight + height();
    else
        --position_;
    repaint();
}

void TVXCreditsScroller::Changed() {
    textColumn_ = QPixmap();
    repaint();
}

const QPixmap& TVXCreditsScroller::TextColumn() {
    const qreal ratio = devicePixelRatioF();
    const int lineHeight = LineHeight();
    const QSize size(width(), qMax(1, int(credits_.size()) * lineHeight));
    // The cache is reused only while the width, the line count times the line height and the
    // screen scale are all unchanged.
    if (!textColumn_.isNull() && textColumn_.deviceIndependentSize().toSize() == size &&
        qFuzzyCompare(textColumn_.devicePixelRatio(), ratio))
        return textColumn_;
    textColumn_ = QPixmap(size * ratio);
    textColumn_.setDevicePixelRatio(ratio);
    textColumn_.fill(ToQColor(backgroundColor_));
    QPainter painter(&textColumn_);
    painter.setFont(creditsFont_);
    painter.setPen(ToQColor(creditsFontColor_));
    const QFontMetrics metrics(creditsFont_);
    for (int i = 0; i < credits_.size(); ++i) {
        const int x = width() / 2 - metrics.horizontalAdvance(credits_[i]) / 2;
        // drawText takes the baseline, so adding the ascent puts each line's top at i times the
        // line height.
        painter.drawText(x, i * lineHeight + metrics.ascent(), credits_[i]);
    }
    return textColumn_;
}

void TVXCreditsScroller::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(backgroundColor_));
    if (!credits_.isEmpty())
        painter.drawPixmap(0, animate_ ? position_ : StillTopMargin, TextColumn());
    // The frame goes over the text, so lines pass under it.
    painter.setPen(ToQColor(borderColor_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TVXCreditsScroller::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    textColumn_ = QPixmap();
}

void TVXCreditsScroller::mousePressEvent(QMouseEvent* event) {
    // Only a left press can become a click.
    pressed_ = event->button() == Qt::LeftButton;
    if (OnMouseDown)
        OnMouseDown(this, event);
}

void TVXCreditsScroller::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp)
        OnMouseUp(this, event);
    // A click needs the left button pressed and then released inside the box. OnMouseUp runs first
    // either way.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    if (click)
        RaiseNotifyEvent(OnClick, this);
}
