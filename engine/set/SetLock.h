#pragma once

#include "base/files/ScopedFd.h"
#include "engine/Outcome.h"

#include <QString>

class TUserPort;

// Holds one set (the files named `stem` in `folder`) for the run of a split or join, so that
// a second operation on it, from either program, is refused instead of mixing two sets. The
// lock is a file in RuntimeDir() named after the set's folder and stem, held with flock and
// removed on release; the set's own folder gets nothing.
class TSetLock {
public:
    TSetLock() = default;
    ~TSetLock();
    TSetLock(const TSetLock&) = delete;
    TSetLock& operator=(const TSetLock&) = delete;

    // Takes the lock; false when another operation holds it. A lock that cannot be made at
    // all (no writable runtime folder) is not held and does not refuse.
    bool Take(const QString& folder, const QString& stem);

private:
    QString path_;
    TScopedFd fd_;
};

// Takes `lock` on the set, or tells the user that the set is in use: Failed.
TOutcome HoldSet(TUserPort& port, TSetLock& lock, const QString& folder, const QString& stem);
