#include "engine/OperationMessages.h"

#include "base/FileError.h"
#include "base/MessageFlags.h"
#include "base/ProcessValues.h"
#include "base/TUserPort.h"
#include "engine/Outcome.h"
#include "i18n/Language.h"

void ShowExecuted(TUserPort& port, StringId operationWord) {
    port.MsgBox(LangText(StringId::Executed), PlainText(operationWord), MsgFlags::InformationOk);
}

void ShowCanceledByUser(TUserPort& port) {
    NoteCancelled();
    port.MsgBox(LangText(StringId::CanceledByUser), ApplicationTitle(), MsgFlags::ErrorOk);
}

QString ErrorTextOr(int errorCode, StringId fallback) {
    return errorCode != 0 ? SystemErrorText(errorCode) : LangText(fallback);
}
