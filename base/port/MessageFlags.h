#pragma once

#include <QString>

// Message-box flags and answer codes keep their classic numeric values: the engine, the
// front ends and the tests all speak in these numbers.
namespace MsgFlags {
constexpr int ErrorOk = 16;
constexpr int ErrorRetryCancel = 21;
constexpr int QuestionYesNo = 36;
constexpr int QuestionRetryCancel = 37;
constexpr int WarningOk = 48;
constexpr int WarningAbortRetryIgnore = 50;
constexpr int WarningYesNoCancel = 51;
constexpr int WarningYesNo = 52;
constexpr int InformationOk = 64;

// The low nibble selects the buttons, the next one the icon.
constexpr int ButtonsMask = 0x0F;
constexpr int IconMask = 0xF0;
constexpr int ButtonsOk = 0;
constexpr int ButtonsOkCancel = 1;
constexpr int ButtonsAbortRetryIgnore = 2;
constexpr int ButtonsYesNoCancel = 3;
constexpr int ButtonsYesNo = 4;
constexpr int ButtonsRetryCancel = 5;
constexpr int IconError = 0x10;
constexpr int IconQuestion = 0x20;
constexpr int IconWarning = 0x30;
constexpr int IconInformation = 0x40;

// Adds "Yes to all" beside Yes, for a question that may come again about further files in the
// same operation (as the classic Help button bit adds a button to any set).
constexpr int YesToAllButton = 0x1000;
} // namespace MsgFlags

namespace MsgAnswer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
// Ours, past the classic codes: Yes to this question and every later one of its kind.
constexpr int YesToAll = 12;
} // namespace MsgAnswer

// The caption of the engine's file-system failures, the same in every language.
inline QString ErrorCaption() {
    return QStringLiteral("Error");
}
