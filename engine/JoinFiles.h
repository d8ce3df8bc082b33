#pragma once

#include "engine/Outcome.h"

#include <QString>

class TUserPort;

// Where a join builds its file before the file takes its name.
enum class TJoinRoute {
    // Beside the target, in the destination folder. An existing target is asked about before
    // the join starts, and replaced only by the complete file.
    Direct,
    // In the working directory (TempRouting.h), then moved into the destination with the file
    // operation's questions.
    ViaTemp,
};

// Rebuilds the file that the descriptor at `descriptorPath` describes in `destinationDir`
// (ending with "/"), reading the pieces from the descriptor's folder, checking the checksum
// when it carries one, and reports the outcome to the user. A plain numbered set (its first
// piece or its .crc, see ReadJoinSet) is joined the same way. The file appears under its name
// only when complete: a join that stops leaves an existing target as it was and nothing of
// its own.
TOutcome JoinFiles(TUserPort& port, const QString& descriptorPath, const QString& destinationDir,
                   TJoinRoute route = TJoinRoute::Direct);
