#pragma once

#include <QRect>
#include <vector>

class QWidget;

// Where a control docks in its parent: along an edge at its own thickness, or over the room
// the docked siblings leave.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TDockedWidget {
    QWidget* widget;
    TAlign align;
};

// Lays out `docked` in `room`: first those on the top edge, then bottom, left, right, and
// the client ones over what is left, each kind in the order given. Hidden widgets take no room.
void DockWidgets(QRect room, const std::vector<TDockedWidget>& docked);
