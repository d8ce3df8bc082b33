#pragma once

#include "engine/Outcome.h"

#include <QString>

class TUserPort;

// After a finished split, beside the set of the descriptor at `descriptorPath`: with `hashes`
// BASE.sha256, the SHA-256 of each piece as written and of the whole file (read back in one
// pass), with `script` BASE.sh, which rebuilds the file with cat. An existing file of either
// name is offered for deletion first, as the descriptor is. Anything but Done has been told to
// the user.
TOutcome WriteSplitExtras(TUserPort& port, const QString& descriptorPath, bool hashes, bool script);
