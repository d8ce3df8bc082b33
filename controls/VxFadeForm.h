#pragma once

#include "controls/NotifyEvent.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QTimer;
class QWidget;

// Fades a window in, from fully transparent to a target opacity (0..255) in Steps timer steps
// of 1 millisecond, through QWidget::setWindowOpacity. The window is the owner's window unless
// WindowHandle names another one. With Steps 20 and target 255 the window shows the opacities
// 12, 25, 38, ..., 242 and then 255: twenty ticks.
//
// Each step adds target * 100 / Steps hundredths, truncated. When Steps exceeds 100 times the
// target that share truncates to 0 and the opacity would never rise, so the fade would never
// end and the window would stay invisible; such a fade adds one hundredth per tick instead, so
// it still ends at the target after at most Steps ticks (100 ticks per opacity step).
class TVxFadeForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(int BlendValue READ BlendValue WRITE SetBlendValue)
    Q_PROPERTY(int Steps READ Steps WRITE SetSteps)

public:
    explicit TVxFadeForm(QObject* owner = nullptr);
    ~TVxFadeForm() override;

    // Whether window opacity can be set: where the windowing system shows it
    // (WindowOpacitySupported), unless a caller said otherwise; std::nullopt goes back to the
    // windowing system's answer. Without it a fade ends at once, raising its end events, and
    // the window is shown as it is.
    static bool LayeredWindowsAvailable();
    static void SetLayeredWindowsAvailable(std::optional<bool> available);

    // The window's present opacity, 0..255. Setting it applies it at once.
    quint8 BlendValue() const;
    void SetBlendValue(int value);

    // 20 by default; 0 becomes 1.
    quint16 Steps() const { return steps_; }
    void SetSteps(int steps);

    // The window being faded (its top-level window); nullptr and the current window are
    // ignored. The owner's window is taken when the component is made.
    QWidget* WindowHandle() const { return window_; }
    void SetWindowHandle(QWidget* window);

    // Sets the opacity to 0 and raises it to `target` in Steps ticks; a fade already running
    // starts over.
    void FadeIn(int target);
    bool Fading() const;
    // One tick of the fade; the timer calls it.
    void FadeStep();

    TNotifyEvent OnFadeEnd;
    // Raised when a fade-in ends, before OnFadeEnd.
    TNotifyEvent OnFadeInEnd;
    // Never raised: there is no fade-out. Kept so that owners can wire it.
    TNotifyEvent OnFadeOutEnd;

private:
    void ApplyOpacity(int alpha);

    quint16 opacity100_ = 25500;
    int increment_ = 0;
    quint8 target_ = 255;
    QPointer<QWidget> ownerWindow_;
    QPointer<QWidget> window_;
    bool creating_ = false;
    quint16 steps_ = 20;
    QTimer* timer_;
};
