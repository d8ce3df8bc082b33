#include "controls/KeyboardAccess.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {
class TReturnPresses : public QObject {
public:
    TReturnPresses(QWidget* window, QPushButton* button) : QObject(window), button_(button) {}

protected:
    // Key presses that no control took travel up to the window, where this filter sees them.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && button_ &&
            IsPressKey(static_cast<QKeyEvent*>(event), false) && button_->isEnabled() &&
            button_->isVisible()) {
            button_->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QPushButton> button_;
};
} // namespace

bool IsPressKey(const QKeyEvent* key, bool withSpace) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
           (withSpace && key->key() == Qt::Key_Space);
}

bool IsMnemonicKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::ShiftModifier;
    if (modifiers != Qt::AltModifier || key->key() > 0xFFFF)
        return false;
    return QChar(char16_t(key->key())).isLetterOrNumber();
}

void PressOnReturn(QWidget* window, QPushButton* button) {
    // The other buttons take Return while they have the focus. The default button must not
    // follow the focus that way: outside a dialog Qt would drop its default state for good the
    // first time the focus left it.
    for (QPushButton* other : window->findChildren<QPushButton*>())
        other->setAutoDefault(other != button);
    button->setDefault(true);
    window->installEventFilter(new TReturnPresses(window, button));
}

void SetTabOrder(std::initializer_list<QWidget*> controls) {
    if (controls.size() < 2)
        return;
    // Each goes in right behind the first, the last one first. Placing each behind its
    // predecessor instead would fail for a control that comes first in the window's circular
    // chain: Qt finds it already "behind" the last one, leaves it where it is, and the window
    // then opens with the focus on it.
    QWidget* const first = *controls.begin();
    for (auto control = controls.end() - 1; control != controls.begin(); --control)
        QWidget::setTabOrder(first, *control);
}
