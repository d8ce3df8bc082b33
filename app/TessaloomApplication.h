#pragma once

#include <QApplication>

// The window program's application: named; shows the errors no handler caught (the program
// goes on), answers F1 in every window with the main window's help, shows hints at once, ends
// cleanly on SIGTERM and SIGHUP (TTerminationSignals), and makes its windows known to
// assistive technology with the keyboard focus visible in them.
class TTessaloomApplication : public QApplication {
    Q_OBJECT
public:
    TTessaloomApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Gives every window of the program its icon, for the window manager's task list and switcher;
// once, later calls do nothing. The main window calls it when it has painted: no window draws
// the icon, and reading the artwork and handing it to the display was 8 % of the start.
void SetProgramIcon();

// F1 anywhere opens the main window's topic: installed on the application by
// TTessaloomApplication, and by tests on theirs.
class TShortCutHelp : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
