#pragma once

#include "engine/Outcome.h"

#include <QString>

class TUserPort;

// The same operations as SplitFile and JoinFiles, but every file is first built in a
// temporary file of the working directory and then moved into place, so the destination
// only ever receives finished files.
TOutcome SplitFileViaTemp(TUserPort& port, const QString& sourcePath, const QString& destinationDir,
                          bool checksum, qint64 pieceSize, bool batch);
TOutcome JoinFilesViaTemp(TUserPort& port, const QString& descriptorPath,
                          const QString& destinationDir);

// The working directory: the StandartTempPath setting when that folder exists, else TempDir.
QString WorkingDirectory();
