/*
 * Shows the messages that close an operation or report its failure. The two that end early return
 * the outcome they report, so a caller can pass it straight up.
 */
#include "engine/OperationMessages.h"

#include "base/files/FileError.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "base/process/ProcessValues.h"
#include "i18n/Language.h"

void ShowExecuted(TUserPort& port, StringId operationWord) {
    port.MsgBox(LangText(StringId::Executed), PlainText(operationWord), MsgFlags::InformationOk);
}

TOutcome ShowCanceledByUser(TUserPort& port) {
    port.MsgBox(LangText(StringId::CanceledByUser), ApplicationTitle(), MsgFlags::ErrorOk);
    return TOutcome::Cancelled;
}

TOutcome ShowFailure(TUserPort& port, const QString& text) {
    port.MsgBox(text, ErrorCaption(), MsgFlags::ErrorOk);
    return TOutcome::Failed;
}

// An error code of 0 means none was known, and the fallback string is shown instead.
QString ErrorTextOr(int errorCode, StringId fallback) {
    return errorCode != 0 ? SystemErrorText(errorCode) : LangText(fallback);
}
