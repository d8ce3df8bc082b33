/*
 * Shows an error text in a message box under the program's title.
 */
#include "base/DefaultErrorDisplay.h"

#include "base/MessageFlags.h"
#include "base/ProcessValues.h"
#include "base/TUserPort.h"

QString DefaultErrorText(const QString& errorText) {
    // Text that ends at or below '.', as "Done." does, gets no period added.
    if (!errorText.isEmpty() && errorText.back().unicode() > u'.')
        return errorText + QLatin1Char('.');
    return errorText;
}

void ShowDefaultError(TUserPort& port, const QString& errorText) {
    port.MsgBox(DefaultErrorText(errorText), ApplicationTitle(), MsgFlags::ErrorOk);
}
