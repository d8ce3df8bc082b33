#pragma once

#include "cli/CliOutput.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class TUserPort;
struct TPar2Verification;

// What `verify` adds for a set with recovery files: a line, or a JSON object with the counts.
QString RecoveryLine(const TPar2Verification& verification);
QJsonObject RecoveryJson(const TPar2Verification& verification);

// `verify` of a recovery file itself (x.par2): a line per protected file and the verdict.
// Returns the exit status: Done when whole, Stopped otherwise.
int VerifyRecoveryFile(const QString& par2Path, bool json, const TReportOptions& reports);

// `repair SET`: SET is a descriptor, the first piece or .crc of a numbered set, or a recovery
// file. Exit status Done when the set is whole afterwards, BadChecksum (3) when it cannot be
// repaired (what is missing is named), Stopped when a write failed, CancelledExitStatus when
// the user stopped it.
int RepairCommand(const QString& setPath, bool assumeYes, const TReportOptions& reports);
