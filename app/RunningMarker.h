#pragma once

#include "base/files/ScopedFd.h"

#include <QString>

// The marker that the program is running: the lock file Tessaloom.lock in the user's runtime
// folder (else the temporary folder), held while the program runs. It is never waited for: a
// second instance runs just the same. Released when destroyed.
class TRunningMarker {
public:
    TRunningMarker();

    // Whether this instance holds the lock (false when another one does, or no folder takes it).
    bool Held() const { return held_; }
    static QString Path();

private:
    TScopedFd fd_;
    bool held_ = false;
};
