// The yardstick for the window's start-up: a Qt Widgets program and nothing else, linked only
// to Qt Widgets, that shows one window of the main window's size and reports its first paint.
//   minimal_window        an empty QWidget
//   minimal_window text   a QLabel with one line of text, which loads the fonts as any window
//                         with text must
#include "bench/FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TFirstPaint firstPaint;
    QWidget empty;
    QLabel text(QStringLiteral("Size of a split-file in bytes"));
    QWidget& window = argc > 1 && std::strcmp(argv[1], "text") == 0 ? text : empty;
    window.resize(404, 387);
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}
