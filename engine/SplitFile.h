#pragma once

#include "engine/Outcome.h"

#include <QString>

class TUserPort;

// Cuts `sourcePath` into pieces of `pieceSize` bytes in `destinationDir` (ending with "/"),
// writes the descriptor and, with `batch`, the join batch file, and reports the outcome to the
// user. Failures to write the descriptor or batch file are raised as EAppError.
TOutcome SplitFile(TUserPort& port, const QString& sourcePath, const QString& destinationDir,
                   bool checksum, qint64 pieceSize, bool batch);
