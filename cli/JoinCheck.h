#pragma once

#include <QString>

class TUserPort;

// Before a join of the set at `setPath`: when it has a hash list beside it or records its size,
// reads the pieces that are there once and names each that is unreadable, short, long or
// corrupt; then the join does not start, and the exit status to end with is returned
// (BadChecksum when only digests differ). Returns Done when the join may go on; pieces that are
// missing are left to the join, which asks for them, and a set that cannot be read to the
// join's own message.
int CheckBeforeJoin(TUserPort& port, const QString& setPath);
