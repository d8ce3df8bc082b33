#include "controls/Accessibility.h"

#include "base/text/RemoveChars.h"
#include "controls/FocusCue.h"
#include "controls/SpeedButtonBase.h"
#include "controls/VXLabel.h"
#include "controls/VXSpinEdit.h"
#include "controls/VxImage.h"
#include "controls/VxXPForm.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <limits>

namespace {
QString WithoutMnemonic(const QString& caption) {
    return RemoveChars(caption, QStringLiteral("&"));
}

// What a screen reader announces as the key of a caption's "&" mark ("Alt+S").
QString MnemonicText(const QString& caption) {
    return QKeySequence::mnemonic(caption).toString(QKeySequence::NativeText);
}

// A caption made only of marks ("...", "?") says nothing to a listener.
bool HasWords(const QString& caption) {
    for (const QChar c : caption)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// A control that acts when it is pressed: the press action besides Qt's focus action, bound
// to the caption's mnemonic where there is one.
class TAccessiblePressable : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (CanPress())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action != pressAction())
            return QAccessibleWidget::doAction(action);
        if (CanPress() && widget()->isEnabled())
            Press();
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        const QString key = text(QAccessible::Accelerator);
        if (action == pressAction() && !key.isEmpty())
            return {key};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

protected:
    virtual bool CanPress() const { return true; }
    virtual void Press() = 0;
    // The hint serves as a description only where it does not already serve as the name.
    QString HintUnlessName() const {
        const QString hint = widget()->toolTip();
        return hint == text(QAccessible::Name) ? QString() : hint;
    }
};

class TAccessibleSpeedButton : public TAccessiblePressable {
public:
    explicit TAccessibleSpeedButton(TVxSpeedButtonBase* button)
        : TAccessiblePressable(button, QAccessible::PushButton) {}

    QString text(QAccessible::Text kind) const override {
        const QString caption = WithoutMnemonic(Button()->text());
        switch (kind) {
        case QAccessible::Name:
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            return HasWords(caption) ? caption : widget()->toolTip();
        case QAccessible::Description:
            if (!widget()->accessibleDescription().isEmpty())
                return widget()->accessibleDescription();
            return HintUnlessName();
        case QAccessible::Accelerator:
            return MnemonicText(Button()->text());
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        if (Button()->isCheckable()) {
            state.checkable = true;
            state.checked = Button()->isChecked();
        }
        return state;
    }

protected:
    void Press() override { Button()->click(); }

private:
    TVxSpeedButtonBase* Button() const { return static_cast<TVxSpeedButtonBase*>(widget()); }
};

// An image is a button where it answers clicks (the caption buttons), a picture otherwise.
class TAccessibleImage : public TAccessiblePressable {
public:
    explicit TAccessibleImage(TVxImage* image) : TAccessiblePressable(image) {}

    QAccessible::Role role() const override {
        return CanPress() ? QAccessible::PushButton : QAccessible::Graphic;
    }
    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? widget()->toolTip()
                                                        : widget()->accessibleName();
        case QAccessible::Description:
            return widget()->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

protected:
    bool CanPress() const override { return bool(Image()->OnClick); }
    void Press() override { Image()->OnClick(Image()); }

private:
    TVxImage* Image() const { return static_cast<TVxImage*>(widget()); }
};

// A label is a link where it answers clicks ("More options"), static text otherwise; a label
// that names a field says so.
class TAccessibleLabel : public TAccessiblePressable {
public:
    explicit TAccessibleLabel(TVXLabel* label) : TAccessiblePressable(label) {}

    QAccessible::Role role() const override {
        return CanPress() ? QAccessible::Link : QAccessible::StaticText;
    }
    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            return Label()->buddy() ? WithoutMnemonic(Label()->text()) : Label()->text();
        case QAccessible::Description:
            if (!widget()->accessibleDescription().isEmpty())
                return widget()->accessibleDescription();
            return HintUnlessName();
        case QAccessible::Accelerator:
            return Label()->buddy() ? MnemonicText(Label()->text()) : QString();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = CanPress();
        return state;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && Label()->buddy())
            if (QAccessibleInterface* field =
                    QAccessible::queryAccessibleInterface(Label()->buddy()))
                found.append({field, QAccessible::Labelled});
        return found;
    }

protected:
    bool CanPress() const override { return bool(Label()->OnClick); }
    void Press() override { Label()->OnClick(Label()); }

private:
    TVXLabel* Label() const { return static_cast<TVXLabel*>(widget()); }
};

// The top bar carries the window's title; the bottom bar's caption (the maker's address) is
// plain text.
class TAccessibleTitleBar : public QAccessibleWidget {
public:
    explicit TAccessibleTitleBar(TXPTitle* bar)
        : QAccessibleWidget(bar, bar->BarAlign() == TXPTitle::TBarAlign::Top
                                     ? QAccessible::TitleBar
                                     : QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<TXPTitle*>(widget())->TitleText();
        return QAccessibleWidget::text(kind);
    }
};

// The arrow buttons of a spin edit: a spin button named like its edit, holding the edit's value
// and range, so that a screen reader can read and set the number the arrows step.
class TAccessibleUpDown : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TAccessibleUpDown(TUpDown* upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(Edit()))
                return edit->text(QAccessible::Name);
        if (kind == QAccessible::Value)
            return currentValue().toString();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override {
        return Edit() ? Edit()->Value() : UpDown()->Position();
    }
    void setCurrentValue(const QVariant& value) override {
        // As if typed: the edit pulls it into its range.
        if (Edit() && !Edit()->isReadOnly())
            Edit()->setText(QString::number(value.toInt()));
        else if (!Edit())
            UpDown()->SetPosition(value.toInt());
    }
    QVariant minimumValue() const override {
        if (!Edit())
            return UpDown()->Min();
        return HasRange() ? Edit()->MinValue() : std::numeric_limits<int>::min();
    }
    QVariant maximumValue() const override {
        if (!Edit())
            return UpDown()->Max();
        return HasRange() ? Edit()->MaxValue() : std::numeric_limits<int>::max();
    }
    QVariant minimumStepSize() const override { return 1; }

private:
    TUpDown* UpDown() const { return static_cast<TUpDown*>(widget()); }
    TVXSpinEdit* Edit() const { return dynamic_cast<TVXSpinEdit*>(widget()->parentWidget()); }
    bool HasRange() const { return Edit()->MinValue() != 0 || Edit()->MaxValue() != 0; }
};

QAccessibleInterface* SkinnedControlInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Asked once for each class up the object's hierarchy, most derived first: answering only
    // then leaves every other class to Qt.
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* button = dynamic_cast<TVxSpeedButtonBase*>(widget))
        return new TAccessibleSpeedButton(button);
    if (auto* image = dynamic_cast<TVxImage*>(widget))
        return new TAccessibleImage(image);
    if (auto* label = dynamic_cast<TVXLabel*>(widget))
        return new TAccessibleLabel(label);
    if (auto* bar = dynamic_cast<TXPTitle*>(widget))
        return new TAccessibleTitleBar(bar);
    if (auto* upDown = dynamic_cast<TUpDown*>(widget))
        return new TAccessibleUpDown(upDown);
    // Qt would call the frame a frame, which a screen reader takes for a window of its own;
    // it only holds the window's bars and controls.
    if (dynamic_cast<TVxXPForm*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Client);
    // Qt takes a top-level plain widget for a client area; one of ours (Qt's classes begin
    // with "Q" and have interfaces of their own) is a window that draws its own frame.
    if (widget->isWindow() && object->metaObject()->superClass() == &QWidget::staticMetaObject &&
        !className.startsWith(QLatin1Char('Q')))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}
} // namespace

void InstallAccessibility() {
    // Removed first, so that a second call does not ask the factory twice.
    QAccessible::removeFactory(SkinnedControlInterface);
    QAccessible::installFactory(SkinnedControlInterface);
    InstallFocusCue();
}

void AnnounceNamesChanged(QWidget* window) {
    if (!QAccessible::isActive() || !window)
        return;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets)
        for (const QAccessible::Event change :
             {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
            QAccessibleEvent event(widget, change);
            QAccessible::updateAccessibility(&event);
        }
}
