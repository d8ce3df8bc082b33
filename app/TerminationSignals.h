#pragma once

#include "base/files/ScopedFd.h"

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP (a shutdown, a logout, `kill`) end the window program the way closing its
// main window does: a running copy stops as its Abort button would stop it, so that it removes
// its unfinished files; every dialog open then, or opened by the copy on its way out, is closed
// as a person leaving would close it (Cancel, No or OK); the main window closes once the engine
// has returned, and with it the program. The signal handler only writes to a pipe; the rest
// happens in the event loop. One instance at a time; destroying it restores the default
// handling.
class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignals(QObject* parent = nullptr);
    ~TTerminationSignals() override;

    // Whether a signal has asked the program to end.
    bool Ending() const { return ending_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void End();

    TScopedFd readEnd_;
    TScopedFd writeEnd_;
    QSocketNotifier* notifier_ = nullptr;
    bool ending_ = false;
};
