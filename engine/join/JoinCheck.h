#pragma once

#include "engine/Outcome.h"

class TUserPort;
struct TJoinSet;
struct THashList;

// Before a join of `set`: when it has a hash list beside it or records its size, reads the
// pieces that are there once and names each that is unreadable, short, long or corrupt; then
// the join does not start ("Nothing was joined.") and the outcome is Failed, or
// ChecksumMismatch when only digests differ. Done when the join may go on, with `list` holding
// the hash list's entries for the check as the pieces are written; pieces that are missing are
// left to the join, which asks for them.
TOutcome CheckBeforeJoin(TUserPort& port, const TJoinSet& set, THashList& list);
