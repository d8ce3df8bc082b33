#pragma once

class QWidget;

// Where a control docks in its parent: along an edge at its own thickness, or over the room
// the docked siblings leave.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Lays out the speed buttons of `parent` that have an Align: first those on the top edge,
// then bottom, left, right, and the client ones over what is left, each kind in creation
// order.
void AlignSpeedButtons(QWidget* parent);
