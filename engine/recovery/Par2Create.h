#pragma once

#include "engine/recovery/GfJob.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TFileError;

// What to protect and how much recovery data to write.
struct TPar2CreateRequest {
    QString folder;             // where the files are and the recovery files go, ending with "/"
    QStringList names;          // the files of the set, plain names in `folder`
    QString baseName;           // BASE of BASE.par2 and BASE.volFFF+CCC.par2
    int percent = 10;           // recovery data as a share of the slices, 1 to 100
    qint64 sliceSize = 0;       // 0: Par2SliceSizeFor
    qint64 recoverySlices = -1; // -1: Par2RecoveryCountFor
    TRecoveryProgress progress;
};

struct TPar2Created {
    QStringList paths; // BASE.par2 first, then the volumes
    qint64 sliceSize = 0;
    qint64 inputSlices = 0;
    qint64 recoverySlices = 0;
};

// The slice size for files of these lengths. Any lost file is repairable when the recovery data
// (percent of the set) is at least as large as the file, whatever the slice size: R slices of S
// bytes, R = ceil(percent * N / 100) with N * S >= the set's bytes T, give R * S >= percent * T /
// 100 >= the file's bytes, and so R >= the file's slices. The size is then chosen for the rest:
// about 100 slices in the largest file, so that a damaged file costs only its damaged slices,
// but never more than MaxPar2Slices in all (S >= T / (MaxPar2Slices - files) does that, each
// file adding at most one partial slice), as the work grows with the number of slices.
qint64 Par2SliceSizeFor(const std::vector<qint64>& lengths);
// ceil(percent * inputSlices / 100), at least 1 when there is anything to protect.
qint64 Par2RecoveryCountFor(qint64 inputSlices, int percent);

// Writes BASE.par2 (the set's description) and the volumes BASE.volFFF+CCC.par2 holding 1, 2,
// 4, ... recovery slices, reading each file once. Each is built under a temporary name and
// takes its own, replacing an older recovery file of that name, once all are complete; a stop
// leaves nothing behind.
TRecoveryStatus CreatePar2(const TPar2CreateRequest& request, TPar2Created& created,
                           TFileError& error);
