/*
 * Sets up the window program's QApplication. The constructor names the program, wraps the current
 * style in a proxy that shortens the tooltip delay, and installs the F1 filter, the
 * termination-signal handler and the accessibility hooks. notify wraps every event delivery in a
 * try block, so an EAppError or std::exception that escapes a handler is shown in a message rather
 * than ending the program. SetProgramIcon loads the icon set at most once per run, guarded by a
 * static flag.
 */
#include "app/TessaloomApplication.h"

#include "app/GuiUserPort.h"
#include "app/HelpTopics.h"
#include "app/TerminationSignals.h"
#include "app/about/CreditsAccessibility.h"
#include "base/process/AppError.h"
#include "base/process/DefaultErrorDisplay.h"
#include "base/process/ProcessValues.h"
#include "controls/Accessibility.h"
#include "controls/ResourceArtwork.h"
#include "i18n/Language.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QProxyStyle>
#include <exception>

namespace {
// Hints show 1 millisecond after the mouse rests; everything else is the style's own.
class THintDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only the tooltip wake-up delay is changed; every other hint is passed through to the
        // wrapped style.
        if (hint == SH_ToolTip_WakeUpDelay)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void ShowUncaught(const QString& text) {
    // The message is owned by whichever window is active when the exception arrives.
    TGuiUserPort port(QApplication::activeWindow());
    ShowDefaultError(port, text);
}
} // namespace

TTessaloomApplication::TTessaloomApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(ApplicationTitle());
    setDesktopFileName(QStringLiteral("Tessaloom"));
    // The proxy is built from the current style's name, so the platform's look stays the same and
    // only the delay changes.
    setStyle(new THintDelayStyle(style()->name()));
    installEventFilter(new TShortCutHelp(this));
    // Parented to the application and not stored anywhere else; it lives as long as the
    // application and restores the default signal handling when it is destroyed.
    new TTerminationSignals(this);
    InstallAccessibility();
    InstallCreditsAccessibility();
}

void SetProgramIcon() {
    static bool set = false;
    if (set)
        return;
    set = true;
    // Read as PNG outright: QIcon::addFile would ask every image plugin about each file.
    QIcon icon;
    // Eight sizes, each read from the resources with the format named explicitly.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(
            ReadArtwork(QStringLiteral(":/icons/tessaloom-%1.png").arg(size), "PNG")));
    QApplication::setWindowIcon(icon);
}

bool TTessaloomApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAppError& error) {
        ShowUncaught(error.Text());
    } catch (const std::exception& error) {
        ShowUncaught(QString::fromLocal8Bit(error.what()));
    }
    // Reached only after an exception was shown; the event counts as unhandled and the loop goes
    // on.
    return false;
}

bool TShortCutHelp::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application sees key presses for every object, so F1 works in any window;
    // returning true keeps the key from reaching the focused widget.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowHelp(HelpContext(THelpWindow::Main, CurrentLanguage()));
        return true;
    }
    return QObject::eventFilter(watched, event);
}
