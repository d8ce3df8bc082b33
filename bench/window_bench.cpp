// The window's costs, for bench/window_bench.py:
//   window_bench first-paint         starts the real main window, prints the monotonic clock in
//                                    nanoseconds at its first paint and exits (minimal_window
//                                    is its yardstick)
//   window_bench split SOURCE BYTES  splits SOURCE into its folder through the main window's
//                                    Start, progress window shown, "Executed." answered; prints
//                                    the seconds from the click to the end
#include "app/FontWarmUp.h"
#include "app/MainFrm.h"
#include "app/TessaloomApplication.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "bench/FirstPaint.h"
#include "controls/VXComboBox.h"
#include "tests/support/DialogAnswerer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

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
        TDialogAnswerer answers;
        QElapsedTimer clock;
        clock.start();
        form.StartBtnClick();
        std::printf("%.4f\n", double(clock.nsecsElapsed()) / 1e9);
        return form.LastOutcome() == TOutcome::Done ? 0 : 1;
    }
    std::fprintf(stderr, "usage: window_bench first-paint | split SOURCE BYTES\n");
    return 2;
}
