// The window's costs, for bench/window_bench.py:
//   window_bench first-paint         starts the real main window, prints the monotonic clock in
//                                    nanoseconds at its first paint and exits (minimal_window
//                                    is its yardstick)
//   window_bench split SOURCE BYTES  splits SOURCE into its folder through the main window's
//                                    Start, progress window shown; prints the seconds from the
//                                    click until "Executed." is drawn on screen, where the user
//                                    learns the split is done (the command line's run ends
//                                    with that line printed)
#include "app/FontWarmUp.h"
#include "app/MainFrm.h"
#include "app/TessaloomApplication.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "bench/FirstPaint.h"
#include "controls/VXComboBox.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {
// Stops a clock once the first message box ("Executed.") has been painted, queued behind the
// paint as TFirstPaint is so the drawing is counted, and then answers it: an answer on a timer
// could close the box before it is ever drawn.
class TBoxShown : public QObject {
public:
    explicit TBoxShown(QElapsedTimer& clock) : clock_(clock) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        QPointer<QMessageBox> box = widget ? qobject_cast<QMessageBox*>(widget->window()) : nullptr;
        if (event->type() == QEvent::Paint && !painted_ && box) {
            painted_ = true;
            QMetaObject::invokeMethod(
                this,
                [this, box] {
                    seconds_ = double(clock_.nsecsElapsed()) / 1e9;
                    if (box)
                        box->defaultButton() ? box->defaultButton()->click() : box->reject();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
    double Seconds() const { return seconds_; }

private:
    QElapsedTimer& clock_;
    bool painted_ = false;
    double seconds_ = -1;
};
} // namespace

int main(int argc, char** argv) {
    InitProcessValues();
    TFontWarmUp fonts; // as the program starts
    TTessaloomApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    TFirstPaint firstPaint;
    if (mode == QLatin1String("first-paint")) {
        TMainForm form;
        form.MainPanel->installEventFilter(&firstPaint);
        form.show();
        return app.exec();
    }
    if (mode == QLatin1String("split") && args.size() == 4) {
        WriteIntegerSetting(SettingName::Media, 5);
        WriteStringSetting(SettingName::User1, args[3]);
        TMainForm form({args[2]});
        form.show();
        // Settled as a user finds it: painted, and registered with the desktop.
        QEventLoop settle;
        QTimer::singleShot(1000, &settle, &QEventLoop::quit);
        settle.exec();
        QElapsedTimer clock;
        TBoxShown shown(clock);
        app.installEventFilter(&shown);
        clock.start();
        form.StartBtnClick();
        std::printf("%.4f\n", shown.Seconds());
        return form.LastOutcome() == TOutcome::Done && shown.Seconds() > 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: window_bench first-paint | split SOURCE BYTES\n");
    return 2;
}
