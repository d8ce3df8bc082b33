#pragma once

#include <QString>

class QWidget;

// Shows a modal message box over `owner` with the classic flags (base/MessageFlags.h: icon and
// buttons, and "Yes to all" with MsgFlags::YesToAllButton) and returns the classic answer code
// of the button pressed (MsgAnswer::YesToAll for that one). The text is always
// plain text, never markup, since it may come from outside the program.
int MsgBox(QWidget* owner, const QString& text, const QString& caption, int flags);

// Looks up the boxes' icons in the desktop's icon theme once, while the program waits for
// the user: the first lookup reads the theme's index, several milliseconds that would
// otherwise come between the end of an operation and its message.
void PrepareMessageBoxIcons();
