#include "tests/support/WidgetProbe.h"

#include <QTest>
#include <QWidget>

void MouseTo(QWidget* widget, QPoint local) {
    QWidget* window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, local));
}

void Hover(QWidget* widget) {
    MouseTo(widget, widget->rect().center());
}

void MoveAway(QWidget* window) {
    MouseTo(window, QPoint(window->width() - 3, 190));
}

QImage GrabInWindow(QWidget* widget, QImage::Format format) {
    QWidget* window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size()))
        .toImage()
        .convertToFormat(format);
}
