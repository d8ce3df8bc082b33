/*
 * Adapts windows laid out at fixed positions. ForEachPlaced walks the placed children depth first,
 * and WidenLayout and MirrorLayout rewrite each child's geometry relative to its own parent.
 * ApplyReadingOrder sets the application's direction from the current language.
 */
#include "app/FixedLayout.h"

#include "controls/SpeedButtonBase.h"
#include "i18n/Language.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

namespace {
// Runs `place` on every child placed by the window, depth first; the insides of edits and
// lists are Qt's own.
void ForEachPlaced(QWidget* parent, const std::function<void(QWidget* child)>& place) {
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Separate windows keep their own placement.
        if (child->isWindow())
            continue;
        place(child);
        if (!qobject_cast<QComboBox*>(child) && !qobject_cast<QLineEdit*>(child))
            ForEachPlaced(child, place);
    }
}
} // namespace

void WidenLayout(QWidget* parent, double scale) {
    ForEachPlaced(parent, [scale](QWidget* child) {
        const QRect r = child->geometry();
        const bool keepWidth = qobject_cast<TVxSpeedButtonBase*>(child) ||
                               qobject_cast<QCheckBox*>(child) ||
                               qobject_cast<QRadioButton*>(child);
        // At scale 1.3, a child at x 10 and width 100 becomes x 13 and width 130. Its y and height
        // stay.
        child->setGeometry(int(r.x() * scale), r.y(),
                           keepWidth ? r.width() : int(r.width() * scale), r.height());
    });
}

void MirrorLayout(QWidget* parent) {
    ForEachPlaced(parent, [](QWidget* child) {
        const QRect r = child->geometry();
        // In a parent 300 wide, a child at x 10 and 50 wide moves to x 240.
        child->move(child->parentWidget()->width() - r.x() - r.width(), r.y());
    });
}

void ApplyReadingOrder() {
    QGuiApplication::setLayoutDirection(CurrentLanguageIsRightToLeft() ? Qt::RightToLeft
                                                                       : Qt::LeftToRight);
}
