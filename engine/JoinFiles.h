#pragma once

#include "engine/Outcome.h"

#include <QString>

class TUserPort;

// Rebuilds the file that the descriptor at `descriptorPath` describes in `destinationDir`
// (ending with "/"), reading the pieces from the descriptor's folder, checking the checksum
// when it carries one, and reports the outcome to the user. A plain numbered set (its first
// piece or its .crc, see ReadJoinSet) is joined the same way.
TOutcome JoinFiles(TUserPort& port, const QString& descriptorPath, const QString& destinationDir);
