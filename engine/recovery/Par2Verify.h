#pragma once

#include "engine/recovery/GfJob.h"
#include "engine/recovery/Par2Reader.h"
#include "engine/recovery/Par2Set.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TFileError;

enum class TPar2FileState {
    Whole,   // its MD5 and length match
    Missing, // not there, or not readable
    Damaged, // there, but its bytes or length differ
};

struct TPar2FileCheck {
    TPar2FileState state = TPar2FileState::Missing;
    qint64 size = -1;      // as found, -1 when missing
    qint64 goodSlices = 0; // slices found intact at their place
    QString error;         // why it could not be read
};

// What a recovery set protects and what of it is there.
struct TPar2Verification {
    QString folder; // of the set's files and recovery files, ending with "/"
    QStringList recoveryFiles;
    TPar2Set set;
    std::vector<TPar2RecoverySlice> recovery; // usable recovery slices, one per exponent
    QStringList notes;                        // packets skipped while reading
    std::vector<TPar2FileCheck> files;        // in the order of set.files
    std::vector<char> sliceGood;              // per set slice: 1 when intact
    qint64 missingSlices = 0;                 // slices to rebuild

    int Count(TPar2FileState state) const;
    bool Whole() const { return Count(TPar2FileState::Whole) == int(files.size()); }
    bool Repairable() const { return missingSlices <= qint64(recovery.size()); }
};

// The recovery files of the set that `par2Path` (BASE.par2 or one of its volumes) belongs to:
// BASE.par2 first, then every BASE.*.par2 beside it, in name order.
QStringList Par2FilesOf(const QString& par2Path);

// Reads the recovery files of the set (Par2FilesOf), then checks each file of the set: its
// length and MD5, and where it is damaged, which of its slices are intact by their MD5 and
// CRC-32. Two files are checked at a time. Failed when no recovery file can be read or the set
// they describe is unusable (the reason in `error`).
TRecoveryStatus VerifyPar2(const QString& par2Path, TPar2Verification& verification,
                           TFileError& error, const TRecoveryProgress& progress = {});
