#pragma once

#include "engine/Outcome.h"
#include "engine/recovery/Par2Verify.h"

#include <QString>
#include <QStringList>

class TUserPort;
struct TJoinSet;

// The recovery files of a piece set, as the front ends use them: written after a split,
// checked and used before a join, by `verify` and by `repair`.

// BASE.par2 beside the set's pieces (BASE the set's stem), or the recovery file the set was
// opened by.
QString RecoveryIndexPath(const TJoinSet& set);
// Whether `path` names a recovery file rather than a set.
bool IsRecoveryFilePath(const QString& path);

// "Repairable: 1 piece missing, 1 damaged; 212 of 410 recovery blocks needed", "Not
// repairable: ...; 600 recovery blocks needed, 410 there", or "Whole: ...".
QString RecoveryVerdict(const TPar2Verification& verification);
// The names of the files found in `state`, sorted.
QStringList FilesIn(const TPar2Verification& verification, TPar2FileState state);

// Writes the recovery files for `names` (plain names in `folder`) with a progress window.
// Tells the user of a failure; says nothing on success (the split reports that).
TOutcome ProtectSet(TUserPort& port, const QString& folder, const QString& baseName,
                    const QStringList& names, int percent);

// Reads the recovery files at `par2Path` and checks the files they protect, with a progress
// window. Done, or Cancelled after "Canceled by user!", or Failed with `error` (not told).
TRecoveryStatus CheckRecovery(TUserPort& port, const QString& par2Path,
                              TPar2Verification& verification, TFileError& error);

// Rebuilds what `verification` found missing or damaged, with a progress window, and tells the
// user the result ("Executed." with the names, or why it could not).
TOutcome RepairWithProgress(TUserPort& port, const TPar2Verification& verification);

// After a split: the recovery files of the set the descriptor at `descriptorPath` describes,
// each piece a file of the recovery set. Nothing for a set without pieces.
TOutcome ProtectSplitSet(TUserPort& port, const QString& descriptorPath, int percent);

// Before a join: when the set has recovery files and pieces are missing or damaged, asks
// "N pieces are damaged or missing; repair them from the recovery data?" and on Yes repairs.
// Done when the join may go on (repaired, whole, declined, or nothing to repair from);
// Cancelled or Failed, told to the user, when it should not.
TOutcome RepairBeforeJoin(TUserPort& port, const TJoinSet& set);
