#pragma once

#include "engine/recovery/GfJob.h"

#include <QStringList>
#include <cstdint>
#include <vector>

struct TFileError;
struct TPar2Verification;

// The most missing slices one repair rebuilds: its matrix (2 bytes a coefficient) then takes
// 72 MiB, within the memory the recovery work may use.
constexpr qint64 MaxRepairSlices = 6144;

// Inverts the m x m matrix (rows of m 16-bit elements, row after row) in place over
// GF(2^16); false when it is singular.
bool InvertGf16Matrix(std::vector<std::uint16_t>& matrix, size_t m);

// Rebuilds every file of the set that VerifyPar2 found missing or damaged, beside the set's
// other files. Each is written under a temporary name in its folder and takes its name only
// once every rebuilt slice matches its MD5 and CRC-32 and the whole file its MD5 and length;
// `rebuilt` names the files that did. Failed, with nothing renamed, when there are fewer
// usable recovery slices than missing slices (the reason names what is missing) or a check
// fails.
TRecoveryStatus RepairPar2(const TPar2Verification& verification, QStringList& rebuilt,
                           TFileError& error, const TRecoveryProgress& progress = {});
