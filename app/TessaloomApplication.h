#pragma once

#include <QApplication>

// The window program's application: shows the errors no handler caught (the program goes
// on), answers F1 in every window with the main window's help, shows hints at once, ends
// cleanly on SIGTERM and SIGHUP (TTerminationSignals), and makes its windows known to
// assistive technology with the keyboard focus visible in them.
class TTessaloomApplication : public QApplication {
    Q_OBJECT
public:
    TTessaloomApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// F1 anywhere opens the main window's topic: installed on the application by
// TTessaloomApplication, and by tests on theirs.
class TShortCutHelp : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
