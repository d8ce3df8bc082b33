#pragma once

// The messages with which every split and join ends or reports a failure.

#include "engine/Outcome.h"
#include "i18n/StringId.h"

#include <QString>

class TUserPort;

// "Executed." with the operation's word as caption.
void ShowExecuted(TUserPort& port, StringId operationWord);

// "Canceled by user!" with the application's title and the error icon; returns Cancelled, the
// outcome it reports.
TOutcome ShowCanceledByUser(TUserPort& port);

// Shows `text` under the error caption and returns Failed.
TOutcome ShowFailure(TUserPort& port, const QString& text);

// The system's text for `errorCode`, or the text of `fallback` when there is no code.
QString ErrorTextOr(int errorCode, StringId fallback);
