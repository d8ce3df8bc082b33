/*
 * Drives the pointer and grabs pixels through a widget's top-level window, mapping the widget's
 * coordinates into that window first.
 */
#include "tests/support/WidgetProbe.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

void MouseTo(QWidget* widget, QPoint local) {
    QWidget* window = widget->window();
    // The move goes to the window's QWindow, which exists only once the window has been shown.
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, local));
}

void Hover(QWidget* widget) {
    MouseTo(widget, widget->rect().center());
}

void MoveAway(QWidget* window) {
    // A fixed spot, 3 pixels in from the right edge and 190 pixels down.
    MouseTo(window, QPoint(window->width() - 3, 190));
}

QImage GrabInWindow(QWidget* widget, QImage::Format format) {
    QWidget* window = widget->window();
    // Grabbing the window's rectangle instead of the widget itself includes whatever the parents
    // paint behind it.
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size()))
        .toImage()
        .convertToFormat(format);
}

bool ShowActiveWithoutFocus(QWidget* window) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // Activation is the only thing that can fail; clearing the focus does not change the result.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    return true;
}
