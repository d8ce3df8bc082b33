/*
 * Fades a top-level window in from opacity 0 to a target, using a 1 ms QTimer whose timeout calls
 * FadeStep. The current opacity is kept in hundredths (opacity100_) so that fractional per-tick
 * increments add up. FadeIn sets the increment and starts the timer; FadeStep adds it until the
 * next step would reach the target, then sets the target exactly, stops, and raises OnFadeInEnd
 * then OnFadeEnd. The availability switch is shared by every instance, and when it is off a fade
 * only raises the end events. ApplyOpacity alone writes to the window, and it does nothing while
 * the constructor runs.
 */
#include "controls/VxFadeForm.h"

#include "controls/WindowSystem.h"

#include <QTimer>
#include <QWidget>

namespace {
// Unset means the windowing system is asked on each call; once set, it overrides that answer for
// every instance.
std::optional<bool> gLayeredWindowsAvailable;
}

bool TVxFadeForm::LayeredWindowsAvailable() {
    return gLayeredWindowsAvailable.value_or(WindowOpacitySupported());
}

void TVxFadeForm::SetLayeredWindowsAvailable(std::optional<bool> available) {
    gLayeredWindowsAvailable = available;
}

TVxFadeForm::TVxFadeForm(QObject* owner) : QObject(owner), timer_(new QTimer(this)) {
    if (auto* widget = qobject_cast<QWidget*>(owner))
        ownerWindow_ = widget->window();
    // creating_ makes SetWindowHandle take the owner's window and keeps ApplyOpacity from writing
    // to it, so making the component leaves that window's opacity as it was.
    creating_ = true;
    SetWindowHandle(ownerWindow_);
    timer_->setInterval(1);
    connect(timer_, &QTimer::timeout, this, &TVxFadeForm::FadeStep);
    creating_ = false;
}

TVxFadeForm::~TVxFadeForm() = default;

quint8 TVxFadeForm::BlendValue() const {
    if (!LayeredWindowsAvailable())
        return static_cast<quint8>(opacity100_ / 100);
    if (!window_)
        return 255;
    return static_cast<quint8>(qRound(window_->windowOpacity() * 255.0));
}

void TVxFadeForm::SetBlendValue(int value) {
    // The value is stored in hundredths, so 200 becomes 20000; an equal value returns before the
    // window is touched.
    value = qBound(0, value, 255);
    if (value * 100 == opacity100_)
        return;
    ApplyOpacity(value);
    opacity100_ = static_cast<quint16>(value * 100);
}

void TVxFadeForm::SetSteps(int steps) {
    steps = qBound(1, steps, 0xFFFF);
    steps_ = static_cast<quint16>(steps);
}

void TVxFadeForm::SetWindowHandle(QWidget* window) {
    if (!window || window->window() == window_)
        return;
    // While the component is being made it fades its owner's window.
    QWidget* taken = creating_ ? ownerWindow_.data() : window->window();
    if (!taken)
        return;
    window_ = taken;
    opacity100_ = LayeredWindowsAvailable()
                      ? static_cast<quint16>(qRound(window_->windowOpacity() * 255.0) * 100)
                      : 25500;
    ApplyOpacity(BlendValue());
}

void TVxFadeForm::ApplyOpacity(int alpha) {
    if (!LayeredWindowsAvailable() || creating_ || !window_)
        return;
    window_->setWindowOpacity(alpha / 255.0);
}

void TVxFadeForm::FadeIn(int target) {
    if (!LayeredWindowsAvailable()) {
        RaiseNotifyEvent(OnFadeInEnd, this);
        RaiseNotifyEvent(OnFadeEnd, this);
        return;
    }
    target_ = static_cast<quint8>(qBound(0, target, 255));
    ApplyOpacity(0);
    opacity100_ = 0;
    // Example: target 255 and 20 steps give 25500 / 20 = 1275 hundredths per tick.
    increment_ = static_cast<int>(target_ * 100.0 / steps_);
    // A share that truncates to nothing would never reach the target.
    if (increment_ == 0 && target_ > 0)
        increment_ = 1;
    timer_->start();
}

bool TVxFadeForm::Fading() const {
    return timer_->isActive();
}

void TVxFadeForm::FadeStep() {
    // A call while the timer is stopped changes nothing and raises no events.
    if (!timer_->isActive())
        return;
    // With increment 1275 and target 255, nineteen ticks reach 24225 (opacity 242); the twentieth
    // gives 25500 / 100 = 255, which is not below the target, so it sets 255 exactly and ends.
    if ((opacity100_ + increment_) / 100 < target_) {
        opacity100_ = static_cast<quint16>(opacity100_ + increment_);
        ApplyOpacity(opacity100_ / 100);
        return;
    }
    ApplyOpacity(target_);
    timer_->stop();
    opacity100_ = static_cast<quint16>(target_ * 100);
    RaiseNotifyEvent(OnFadeInEnd, this);
    RaiseNotifyEvent(OnFadeEnd, this);
}
