#pragma once

#include "engine/Outcome.h"

class TUserPort;
struct TJoinRequest;

// Rebuilds the file that the request's descriptor describes in its destination folder (ending
// with "/"), reading the pieces from the descriptor's folder, and reports the outcome to the
// user. A plain numbered set (its first piece or its .crc, see ReadJoinSet) is joined the same
// way. The set is held (TSetLock) for the whole run. When a hash list stands beside the set,
// the pieces are checked against it before the join (a bad piece is named and nothing is
// joined) and again as their bytes are written; the CRC-32 is compared on the bytes written.
// The file is built beside the target (route Direct) or in the working directory (ViaTemp) and
// appears under its name only when complete and matching its hash list: a join that stops
// leaves an existing target as it was and nothing of its own.
TOutcome JoinFiles(TUserPort& port, const TJoinRequest& request);
