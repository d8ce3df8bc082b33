/*
 * Writes language texts into tagged controls. ApplyLanguage visits the window and all of its
 * descendants, since findChildren searches recursively, and skips any with tag 0. ApplyToControl
 * chooses which text to set by the first concrete type the control matches, then assistive
 * technology is told the names changed.
 */
#include "controls/ApplyLanguage.h"

#include "base/text/RemoveChars.h"
#include "controls/Accessibility.h"
#include "controls/ControlTag.h"
#include "controls/SpeedButtonBase.h"
#include "controls/VXBtn.h"
#include "controls/VXChkBx.h"
#include "controls/VXComboBox.h"
#include "controls/VXLabel.h"
#include "controls/VXRdBut.h"
#include "controls/VxImage.h"
#include "i18n/Language.h"

#include <QGroupBox>

namespace {
void ApplyToControl(QObject* control, int tag) {
    const QString text = LangText(tag);
    // The first type that matches wins, so a control of a class derived from two of these types is
    // handled by the earlier branch.
    if (auto* image = dynamic_cast<TVxImage*>(control)) {
        image->setToolTip(RemoveChars(text, QStringLiteral("&")));
    } else if (auto* speed = dynamic_cast<TVxSpeedButtonBase*>(control)) {
        speed->setToolTip(RemoveChars(text, QStringLiteral("&")));
    } else if (auto* button = dynamic_cast<TVXBtn*>(control)) {
        button->setText(text);
    } else if (auto* label = dynamic_cast<TVXLabel*>(control)) {
        label->setText(text);
    } else if (auto* check = dynamic_cast<TVXChkBx*>(control)) {
        // Emptied first, so that a control sizing itself to its caption measures afresh.
        check->setText(QString());
        check->setText(text);
    } else if (auto* radio = dynamic_cast<TVXRdBut*>(control)) {
        radio->setText(QString());
        radio->setText(text);
    } else if (auto* group = dynamic_cast<QGroupBox*>(control)) {
        group->setTitle(QLatin1Char(' ') + text + QLatin1Char(' '));
    } else if (auto* combo = dynamic_cast<TVXComboBox*>(control)) {
        const int selected = combo->currentIndex();
        // An item with its own id in ItemTagRole uses that id; otherwise the id follows from its
        // position. With Tag 300, item 2 gets text 302.
        for (int i = 0; i < combo->count(); ++i) {
            const QVariant own = combo->itemData(i, ItemTagRole);
            combo->setItemText(i, LangText(own.isValid() ? own.toInt() : tag + i));
        }
        // The index read before the texts changed is set again, so the same entry stays selected.
        combo->setCurrentIndex(selected);
    }
}
} // namespace

void ApplyLanguage(QWidget* window) {
    if (const int tag = TagOf(window); tag != 0)
        window->setWindowTitle(LangText(tag));
    for (QObject* control : window->findChildren<QObject*>())
        if (const int tag = TagOf(control); tag != 0)
            ApplyToControl(control, tag);
    AnnounceNamesChanged(window);
}
