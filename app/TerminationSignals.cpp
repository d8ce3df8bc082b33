#include "app/TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP};

volatile std::sig_atomic_t gWakeFd = -1;

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(gWakeFd, &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

// Closes `window` from the event loop: a dialog closed while it is being shown, before its
// exec() has started its loop, would leave that loop running for ever.
void CloseSoon(QWidget* window) {
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}
} // namespace

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd_.Reset(ends[0]);
    writeEnd_.Reset(ends[1]);
    gWakeFd = ends[1];
    notifier_ = new QSocketNotifier(readEnd_.Get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TTerminationSignals::End);
    SetHandler(OnSignal);
}

TTerminationSignals::~TTerminationSignals() {
    if (!notifier_)
        return;
    SetHandler(SIG_DFL);
    gWakeFd = -1;
}

void TTerminationSignals::End() {
    char drained[64];
    while (::read(readEnd_.Get(), drained, sizeof drained) > 0) {
    }
    if (ending_)
        return;
    ending_ = true;
    // From now on every window that shows is closed again: the dialogs and progress windows
    // the engine opens on its way out.
    qApp->installEventFilter(this);
    // Dialogs and progress windows first, so that the engine waits for nobody; the main
    // window last: it stops a running copy and closes once the engine has returned.
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            windows.insert(qobject_cast<QDialog*>(window) ? 0 : windows.size(), window);
    for (QWidget* window : windows)
        CloseSoon(window);
}

bool TTerminationSignals::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            CloseSoon(widget);
    }
    return QObject::eventFilter(watched, event);
}
