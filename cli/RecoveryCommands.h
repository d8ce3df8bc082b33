#pragma once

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
int VerifyRecoveryFile(const QString& par2Path, bool json);

// `repair SET`: SET is a descriptor, the first piece or .crc of a numbered set, or a recovery
// file. Exit status Done when the set is whole afterwards, BadChecksum (3) when it cannot be
// repaired (what is missing is named), Stopped when the user stopped it or a write failed.
int RepairCommand(const QString& setPath, bool assumeYes);
