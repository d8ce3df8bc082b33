/*
 * A 5 ms timer polls the application's windows. Visible progress windows go to onProgress, the
 * active message box is logged and answered from the script, and any other modal dialog goes once
 * to onDialog.
 */
#include "tests/support/DialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

TDialogAnswerer::TDialogAnswerer() {
    connect(&timer_, &QTimer::timeout, this, &TDialogAnswerer::Poll);
    timer_.start(5);
}

TDialogAnswerer& TDialogAnswerer::Then(const QString& buttonText) {
    script << buttonText;
    return *this;
}

void TDialogAnswerer::Poll() {
    if (onProgress)
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("ProgressForm") && window->isVisible())
                onProgress(window);
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
        if (onDialog) {
            // The handler may run a nested loop of its own; it sees each dialog once.
            static QPointer<QWidget> handled;
            // The static is shared by every answerer, so a dialog still open on the next tick is
            // not handed over again.
            if (handled != modal) {
                handled = modal;
                onDialog(modal);
            }
        }
        return;
    }
    messages << box->windowTitle() + QLatin1Char('|') + box->text();
    // The first scripted text is used up even when no button matches it. The default button is
    // pressed when there is no match or no script, and a box without one is rejected.
    QAbstractButton* press = box->defaultButton();
    if (!script.isEmpty()) {
        const QString wanted = script.takeFirst();
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove(QLatin1Char('&')) == wanted)
                press = button;
    }
    if (press)
        press->click();
    else
        box->reject();
}
