/*
 * Prepares the text of an uncaught error and shows it in an error box through the user port.
 */
#include "base/process/DefaultErrorDisplay.h"

#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "base/process/ProcessValues.h"

QString DefaultErrorText(const QString& errorText) {
    // "Disk full" ends in 'l', which is above '.', so it gets a dot; "Done." or "Stop!" stays as
    // it is.
    if (!errorText.isEmpty() && errorText.back().unicode() > u'.')
        return errorText + QLatin1Char('.');
    return errorText;
}

void ShowDefaultError(TUserPort& port, const QString& errorText) {
    port.MsgBox(DefaultErrorText(errorText), ApplicationTitle(), MsgFlags::ErrorOk);
}
