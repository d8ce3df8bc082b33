#pragma once

#include <initializer_list>

class QKeyEvent;
class QPushButton;
class QWidget;

// Whether a key press presses the focused control as a click would: Space, Return or Enter
// with no modifier. `withSpace` false leaves Space to the control (a tool button presses on
// its release).
bool IsPressKey(const QKeyEvent* key, bool withSpace = true);

// Whether a key press is Alt with a letter or digit (Shift aside): a control's mnemonic.
bool IsMnemonicKey(const QKeyEvent* key);

// Return and Enter press `button` wherever the control with the focus in `window` leaves them
// unused (a check box, an edit, a closed list), as they press a dialog's default button; a
// plain window, such as the main window, has no such handling of its own. A push button with
// the focus takes them itself, as it does in a dialog.
void PressOnReturn(QWidget* window, QPushButton* button);

// The order in which Tab visits `controls`, each after the one before; the window opens with
// the focus on the first (all of them must take the focus from Tab by then).
void SetTabOrder(std::initializer_list<QWidget*> controls);
