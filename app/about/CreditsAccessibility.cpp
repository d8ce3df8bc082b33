/*
 * Registers an accessibility factory that gives each TVXCreditsScroller an interface whose name is
 * built from its credit lines, so a screen reader gets the whole text and not only the part that
 * is scrolling past.
 */
#include "app/about/CreditsAccessibility.h"

#include "app/about/VXCredits.h"

#include <QAccessibleWidget>
#include <algorithm>

namespace {
class TAccessibleCredits : public QAccessibleWidget {
public:
    explicit TAccessibleCredits(TVXCreditsScroller* scroller)
        : QAccessibleWidget(scroller, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        // Other kinds of text, and a name set explicitly on the widget, keep QAccessibleWidget's
        // behaviour.
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        // Blank spacer lines and the "* * *" between the blocks say nothing when read aloud.
        QStringList spoken;
        for (const QString& line : static_cast<TVXCreditsScroller*>(widget())->Credits())
            if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                spoken << line.trimmed();
        return spoken.join(QLatin1Char('\n'));
    }
};

QAccessibleInterface* CreditsInterface(const QString&, QObject* object) {
    if (auto* scroller = dynamic_cast<TVXCreditsScroller*>(object))
        return new TAccessibleCredits(scroller);
    return nullptr;
}
} // namespace

void InstallCreditsAccessibility() {
    // Removing first keeps repeated calls from registering the factory twice.
    QAccessible::removeFactory(CreditsInterface);
    QAccessible::installFactory(CreditsInterface);
}
