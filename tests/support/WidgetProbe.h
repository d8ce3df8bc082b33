#pragma once

#include <QImage>
#include <QPoint>

class QWidget;

// Moves the pointer through the window system, as a real mouse does, so Qt sends the widgets
// their enter and leave events. (Moving a widget's QCursor only enters and leaves windows.)
void MouseTo(QWidget* widget, QPoint local);
void Hover(QWidget* widget);
// Leaves every control of `window` for a spot near its right edge.
void MoveAway(QWidget* window);

// Shows `window` and waits until it is active, then takes the focus off the control that
// activation focused, so tests give focus where they want it. False when it never activated.
bool ShowActiveWithoutFocus(QWidget* window);

// The control as it shows in its window, over whatever lies beneath it.
QImage GrabInWindow(QWidget* widget, QImage::Format format);
